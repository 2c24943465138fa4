#pragma once
// Brings one layer's shapes in from the host as paths. The layer is prepared in the document
// first (converted to curves, groups dissolved, combined shapes broken apart), and those changes
// stay. Coordinates: x as the host reports it, y measured down from the page's top edge.
#include <cstdint>

#include "host/interfaces.h"
#include "output/curve_flattening.h"
#include "output/path_records.h"

// The plotter pen for an outline colour: 2 for green, 3 for red, 1 for any other.
std::int32_t PenForOutlineColor(LONG cyan, LONG magenta, LONG yellow, LONG black);

// One curve path per shape of the named layer of the active page, one curve segment per host
// segment, with the pen from the outline colour and the outline's dash pattern. A layer name
// that no layer bears gives an empty list and leaves the document alone. A segment whose nodes,
// type, controls or dashes cannot be read is left out; any other host failure raises
// _com_error. layerName is narrow text in the ANSI code page.
CurvePathList ReadLayerCurves(const HostApplicationPtr& application, const char* layerName);

// The layer's curves flattened: one cut path per shape, also when it is empty.
CutPathList ReadLayerPaths(const HostApplicationPtr& application, const char* layerName, double step,
                           double tolerance, FlattenStepRange accepted = kFirstEditionStepRange);
