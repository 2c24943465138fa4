#pragma once
// The right-angle mark layout as plain values: the assist frame open at the corners, an L at
// each corner of the blank frame, and the orientation tick beside the top-left one. Host page
// coordinates: inches, the page's lower-left corner at (0, 0), y up. Nothing here calls the host.
#include <array>

#include "marks/mark_geometry.h"

struct RightAngleFrame {
  double width = 0;   // W, the page
  double height = 0;  // H
  double top = 0;     // T, L, R, B: the blank frame from the page edges
  double left = 0;
  double right = 0;
  double bottom = 0;
  double armX = 0;    // Ax, Ay: arm lengths from the corner inwards
  double armY = 0;
  double stroke = 0;  // S: each arm starts S/2 beyond its corner, so the corner is filled
  double tickGap = 0; // G: from the end of the top-left mark's horizontal arm to the tick
};

struct RightAngleMark {
  MarkLine horizontal;
  MarkLine vertical;
};

struct RightAngleLayout {
  std::array<MarkLine, 4> assistLines;  // top, right, bottom, left
  std::array<RightAngleMark, 4> marks;  // top-left, top-right, bottom-left, bottom-right
  MarkLine tick;
};

RightAngleLayout RightAngleMarkLayout(const RightAngleFrame& frame);
