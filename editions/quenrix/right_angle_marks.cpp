/*
 * Computes every line of the right-angle layout from the frame values alone. It places the blank
 * frame's edges in page coordinates, four assist lines joining the arm ends, an L at each corner
 * whose arms overshoot by half the stroke, and a one-millimetre tick after the top-left arm.
 */
#include "editions/quenrix/right_angle_marks.h"

#include "plugin/units.h"

RightAngleLayout RightAngleMarkLayout(const RightAngleFrame& f) {
  // With y up, top and right are measured from the page size; for example, height 11 and top 0.2
  // put the top edge at y 10.8.
  const double left = f.left, top = f.height - f.top, right = f.width - f.right, bottom = f.bottom;
  const double half = f.stroke * 0.5;
  // For example, left 0.2, armX 0.4 and tickGap 0.1 start the tick at x 0.7.
  const double tickStart = left + f.armX + f.tickGap;
  return {
      .assistLines = {{
          {{left + f.armX, top}, {right - f.armX, top}},
          {{right, top - f.armY}, {right, bottom + f.armY}},
          {{right - f.armX, bottom}, {left + f.armX, bottom}},
          {{left, bottom + f.armY}, {left, top - f.armY}},
      }},
      .marks = {{
          {{{left - half, top}, {left + f.armX, top}}, {{left, top + half}, {left, top - f.armY}}},
          {{{right + half, top}, {right - f.armX, top}}, {{right, top + half}, {right, top - f.armY}}},
          {{{left - half, bottom}, {left + f.armX, bottom}}, {{left, bottom - half}, {left, bottom + f.armY}}},
          {{{right + half, bottom}, {right - f.armX, bottom}}, {{right, bottom - half}, {right, bottom + f.armY}}},
      }},
      // The tick's own length is fixed; only its gap is the object's.
      .tick = {{tickStart, top}, {tickStart + Millimetres(1), top}},
  };
}
