#pragma once
// The circle-mark layouts as plain values: the assist outline's lines, the bars of the top-left
// mark, the circle centres and the segment numbers. Host page coordinates: inches, the page's
// lower-left corner at (0, 0), y up. Nothing here calls the host.
#include <string>
#include <vector>

#include "output/path_records.h"
#include "plugin/units.h"

// What the layouts read of the settings and the page.
struct MarkFrame {
  double width = 0;          // W, the page
  double height = 0;         // H
  double top = 0;            // T, L, R, B: circle centres from the page edges
  double left = 0;
  double right = 0;
  double bottom = 0;
  double radius = 0;         // r, half the mark diameter
  double frameInset = 0;     // F, the assist outline from the page edges
  double guideGap = 0;       // G, circle edge to the sides of its bay
  double marginLeft = 0;     // the two-point guide lines from the page edges
  double marginRight = 0;
  double segmentLength = 0;  // S
};

struct MarkLine {
  Point2D from;
  Point2D to;
};

// A rectangle as the host takes it: upper-left, then lower-right corner.
struct MarkRectangle {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

struct SegmentNumber {
  std::string text;  // decimal digits
  Point2D anchor;
};

struct CircleMarkLayout {
  std::vector<MarkLine> assistLines;  // in drawing order
  MarkRectangle upperBar;             // combined with the first circle into the top-left mark
  MarkRectangle lowerBar;
  double radius = 0;
  std::vector<Point2D> circles;       // in drawing order; the first is the top-left mark's
  std::vector<SegmentNumber> numbers; // on the Extra layer
};

// Four circles at the corners of the blank frame inside a closed outline with a bay per circle.
CircleMarkLayout FourPointLayout(const MarkFrame& frame);
// Two circles at the top corners between two guide lines that run the page height.
CircleMarkLayout TwoPointLayout(const MarkFrame& frame);
// The four-point layout with a pair of circles every segment length down from the top row and
// the segments numbered; empty (no lines, no circles) for more than kMaxSegments segments.
CircleMarkLayout SegmentedLayout(const MarkFrame& frame);

// The most segments the segmented layout draws: 50 km of roll at 0.5 mm. A frame that would
// hold more is not laid out at all (the layout comes back empty).
inline constexpr int kMaxSegments = 100000;

// The number of segments of a frame `frameHeight` high: whole segments of `segmentLength`, and a
// remainder above 30 mm as a segment of its own. A length that is not positive or not a finite
// number (a settings file without the key gives 0) is no usable length: the frame is then one
// segment, as when it is shorter than the length. A frame of more than kMaxSegments whole
// segments gives kMaxSegments + 1. The result is 0 or less for a frame of 30 mm or less (or a
// negative one); such a frame has no segments and is laid out as the four-point frame without
// numbers.
int SegmentCount(double frameHeight, double segmentLength);
