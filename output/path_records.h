#pragma once
// Value records through which the cut-path code passes geometry. Lengths are inches; the frame
// is the producer's (the layer reader and the mark list deliver y measured down from the page
// top). Every record is a plain value: copying a segment copies its dash sequences, a list owns
// its elements, and moving a list or path hands its entries over without copying them.
#include <cstdint>
#include <vector>

#include "output/dash_sequence.h"

struct Point2D {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point2D&, const Point2D&) = default;
};

struct LineSegment {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  std::int32_t pen = 1;
  double dashUnit = 0.0;                  // the source outline's width
  DashSequence dashLengths;  // drawn lengths, in dash units
  DashSequence gapLengths;   // gap lengths, paired by index with dashLengths
  friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

struct CurveSegment {
  Point2D start;
  Point2D control1;
  Point2D control2;
  Point2D end;
  std::int32_t pen = 1;
  double dashUnit = 0.0;
  DashSequence dashLengths;
  DashSequence gapLengths;
  friend bool operator==(const CurveSegment&, const CurveSegment&) = default;
};

using CurvePath = std::vector<CurveSegment>;  // one shape's curve as read from the host
using CurvePathList = std::vector<CurvePath>;  // all shapes of one layer
using CutPath = std::vector<LineSegment>;      // one path after flattening
using CutPathList = std::vector<CutPath>;      // one layer's paths: what the cut chain works on
using CutStripList = std::vector<CutPathList>; // one entry per strip between two mark rows
using MarkList = std::vector<Point2D>;         // mark centres, top row first, left to right

// Plotter unit and the corner of a path or list that has no segment.
inline constexpr double kPlotterUnitsPerInch = 1016.0;
inline constexpr double kPlotterUnit = 1.0 / kPlotterUnitsPerInch;
inline constexpr double kEmptyCornerValue = -2147483648.0;
inline constexpr Point2D kEmptyCorner{kEmptyCornerValue, kEmptyCornerValue};
