#pragma once
// A sheet of hang-tag labels as the layer reader would deliver it: per label a rounded
// rectangle of straight and cubic segments and a circular hole near its top, in rows.
#include <cstddef>

#include "output/path_records.h"

// count labels in a grid about as many columns as rows; shuffled mixes the paths' order.
CurvePathList LabelSheet(std::size_t count, bool shuffled);
