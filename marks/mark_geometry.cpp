#include "marks/mark_geometry.h"

#include <cmath>
#include <initializer_list>

namespace {

// A remainder of the frame below the whole segments counts as a segment only above this.
constexpr double kShortestRemainder = Millimetres(30);

// The bars beside the top-left circle: their half width and the distances of their near and
// far edges from the circle's edge.
struct BarSize {
  double halfWidth;
  double nearGap;
  double farGap;
};
constexpr BarSize kFrameBars{Millimetres(0.5), Millimetres(0.5), Millimetres(1)};
constexpr BarSize kTwoPointBars{Millimetres(0.35), Millimetres(0.5), Millimetres(0.75)};

// Segment numbers: 2.5 mm below the circle, shifted left 0.5 mm for each digit.
constexpr double kNumberDrop = Millimetres(2.5);
constexpr double kNumberShiftPerDigit = Millimetres(0.5);

// Points joined one after the other into lines.
class Polyline {
 public:
  explicit Polyline(std::vector<MarkLine>& lines, Point2D start) : lines_(lines), last_(start) {}
  void To(Point2D next) {
    lines_.push_back({last_, next});
    last_ = next;
  }
  // A bay around a circle at height y: in from the side at x `side` to `inner` and back, 2a high.
  // Walking down the page the bay is entered at its top, walking up at its bottom.
  void BayDown(double side, double inner, double y, double a) { Bay(side, inner, y + a, y - a); }
  void BayUp(double side, double inner, double y, double a) { Bay(side, inner, y - a, y + a); }

 private:
  void Bay(double side, double inner, double enter, double leave) {
    for (Point2D p : {Point2D{side, enter}, Point2D{inner, enter}, Point2D{inner, leave}, Point2D{side, leave}}) To(p);
  }
  std::vector<MarkLine>& lines_;
  Point2D last_;
};

double BayHalfHeight(const MarkFrame& f) { return f.radius + f.guideGap; }

// From the frame's top-left corner clockwise round the right side, its bay for each row from
// the top down, the bottom-right bay, the bottom edge, and up into the bottom-left bay.
void RightAndBottomPath(const MarkFrame& f, const std::vector<double>& rows, std::vector<MarkLine>& lines) {
  const double a = BayHalfHeight(f);
  const double rightSide = f.width - f.frameInset;
  const double rightInner = f.width - f.right - a;
  const double leftSide = f.frameInset;
  const double leftInner = f.left + a;
  Polyline path(lines, {leftSide, f.height - f.frameInset});
  path.To({rightSide, f.height - f.frameInset});
  for (double y : rows) path.BayDown(rightSide, rightInner, y, a);
  path.BayDown(rightSide, rightInner, f.bottom, a);
  path.To({rightSide, f.frameInset});
  path.To({leftSide, f.frameInset});
  path.BayUp(leftSide, leftInner, f.bottom, a);
}

// From the top-left bay's lower corner round the bay and up to the frame's top-left corner.
void TopLeftBayPath(const MarkFrame& f, double topRow, Polyline& path) {
  const double a = BayHalfHeight(f);
  path.To({f.left + a, topRow - a});
  path.To({f.left + a, topRow + a});
  path.To({f.frameInset, topRow + a});
  path.To({f.frameInset, f.height - f.frameInset});
}

CircleMarkLayout MarksOnRows(const MarkFrame& f, const std::vector<double>& rows, bool withBottomRow,
                             const BarSize& bars) {
  CircleMarkLayout layout;
  layout.radius = f.radius;
  const double top = rows.front();
  layout.upperBar = {f.left - bars.halfWidth, top + f.radius + bars.farGap, f.left + bars.halfWidth,
                     top + f.radius + bars.nearGap};
  layout.lowerBar = {f.left - bars.halfWidth, top - f.radius - bars.nearGap, f.left + bars.halfWidth,
                     top - f.radius - bars.farGap};
  for (double y : rows) {
    layout.circles.push_back({f.left, y});
    layout.circles.push_back({f.width - f.right, y});
  }
  if (withBottomRow) {
    layout.circles.push_back({f.left, f.bottom});
    layout.circles.push_back({f.width - f.right, f.bottom});
  }
  return layout;
}

}  // namespace

int SegmentCount(double frameHeight, double segmentLength) {
  // Without a usable length the whole frame is the remainder below zero whole segments.
  double whole = 0;
  double remainder = frameHeight;
  if (segmentLength > 0 && std::isfinite(segmentLength)) {
    whole = std::trunc(frameHeight / segmentLength);
    // Far more segments than can be drawn (or than 32 bits hold) all count as too many; a
    // frame far below zero has none.
    if (whole < -kMaxSegments) return 0;
    if (!(whole <= kMaxSegments)) return kMaxSegments + 1;
    remainder = frameHeight - whole * segmentLength;
  }
  const int count = static_cast<int>(whole);
  return remainder > kShortestRemainder ? count + 1 : count;
}

CircleMarkLayout FourPointLayout(const MarkFrame& f) {
  const double top = f.height - f.top;
  CircleMarkLayout layout = MarksOnRows(f, {top}, true, kFrameBars);
  // One closed ring: the left edge runs up from the bottom-left bay to the top-left one.
  RightAndBottomPath(f, {top}, layout.assistLines);
  Polyline path(layout.assistLines, layout.assistLines.back().to);
  path.To({f.frameInset, top - BayHalfHeight(f)});
  TopLeftBayPath(f, top, path);
  return layout;
}

CircleMarkLayout SegmentedLayout(const MarkFrame& f) {
  const double top = f.height - f.top;
  const int count = SegmentCount(top - f.bottom, f.segmentLength);
  if (count > kMaxSegments) return {};
  // Rows of marks at the top of each segment; a frame without segments keeps its top row.
  std::vector<double> rows{top};
  for (int k = 1; k < count; ++k) rows.push_back(top - k * f.segmentLength);

  CircleMarkLayout layout = MarksOnRows(f, rows, true, kFrameBars);
  const double a = BayHalfHeight(f);
  RightAndBottomPath(f, rows, layout.assistLines);
  // The left side's row bays from the top down, then the edge down to the bottom-left bay.
  Polyline left(layout.assistLines, {f.frameInset, top - a});
  for (std::size_t k = 1; k < rows.size(); ++k) left.BayDown(f.frameInset, f.left + a, rows[k], a);
  left.To({f.frameInset, f.bottom + a});
  Polyline topLeft(layout.assistLines, {f.frameInset, top - a});
  TopLeftBayPath(f, top, topLeft);

  for (int k = 1; k <= count; ++k) {
    std::string digits = std::to_string(k);
    const double shift = kNumberShiftPerDigit * static_cast<double>(digits.size());
    const double rowAbove = rows[static_cast<std::size_t>(k - 1)];
    layout.numbers.push_back({std::move(digits), {f.left - shift, rowAbove - f.radius - kNumberDrop}});
  }
  return layout;
}

CircleMarkLayout TwoPointLayout(const MarkFrame& f) {
  const double top = f.height - f.top;
  CircleMarkLayout layout = MarksOnRows(f, {top}, false, kTwoPointBars);
  const double a = BayHalfHeight(f);
  const double right = f.width - f.marginRight;
  Polyline rightLine(layout.assistLines, {right, f.height});
  rightLine.BayDown(right, f.width - f.right - a, top, a);
  rightLine.To({right, 0});
  Polyline leftLine(layout.assistLines, {f.marginLeft, 0});
  leftLine.BayUp(f.marginLeft, f.left + a, top, a);
  leftLine.To({f.marginLeft, f.height});
  return layout;
}
