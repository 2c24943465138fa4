#pragma once
// How an edition turns layers into the paths of its plot file: read and flatten the layer,
// order the paths when sorting is on, drop the segments that plot as a point. The steps are
// tables, so that each edition is a description, not a copy of the chain.
#include <array>
#include <span>

#include "host/interfaces.h"
#include "output/curve_flattening.h"
#include "output/path_ordering.h"
#include "output/path_records.h"

using PathStep = CutPathList (*)(CutPathList paths);

// The sort tables the editions choose from: open paths oriented after the row sort; closed
// paths' starts moved first; and, for the cut layer, inner paths cut before the paths round them.
inline constexpr std::array<PathStep, 2> kRowSortSteps{SortPathsByRows, OrientOpenPaths};
inline constexpr std::array<PathStep, 3> kRowSortClosedStartSteps{SortPathsByRows, RotateClosedPathStarts,
                                                                  OrientOpenPaths};
inline constexpr std::array<PathStep, 4> kRowSortNestedSteps{SortPathsByRows, OrderInnerPathsFirst,
                                                             RotateClosedPathStarts, OrientOpenPaths};

struct PathChain {
  double step;                          // flattening parameter step
  std::span<const PathStep> sortSteps;  // in order, when automatic sorting is on
};

struct PlotChains {
  double tolerance;  // flattening tolerance, inches
  FlattenStepRange accepted;
  PathChain crease;
  PathChain cut;
  PathChain printableLayer;  // every printable layer of a page without marks
};

// The named layer read through the chain: ReadLayerPaths, the sort steps when autoSort is set,
// then RemoveZeroSegments. A name that no layer bears gives an empty list.
CutPathList ReadChainPaths(const HostApplicationPtr& application, const char* layerName, const PathChain& chain,
                           const PlotChains& chains, bool autoSort);

// The page's layers walked from the first, each made active in turn (the last stays active):
// the paths of every printable layer through the printable-layer chain, appended in page order.
// Host objects are reached anew from the application for each step.
CutPathList ReadPrintableLayerPaths(const HostApplicationPtr& application, const PlotChains& chains, bool autoSort);
