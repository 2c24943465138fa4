#include "output/plot_path_runs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "output/plot_units.h"

namespace {

std::int32_t PlotterPen(std::int32_t pen) { return pen < 0 || pen > 8 ? 0 : pen; }

// "y,x" of a point, rounded to plotter units.
void AppendPoint(std::string& text, double x, double y) {
  AppendNumber(text, RoundedPlotUnits(y));
  text += ',';
  AppendNumber(text, RoundedPlotUnits(x));
}

// Characters of the widest number that R() gives for a coordinate from lowest to highest.
std::size_t NumberWidth(double lowest, double highest) {
  const std::int32_t low = RoundedPlotUnits(lowest);
  const std::int32_t high = RoundedPlotUnits(highest);
  if (low == std::numeric_limits<std::int32_t>::min() || high == std::numeric_limits<std::int32_t>::min()) {
    return 11;  // "-2147483648"
  }
  const std::int64_t widest = std::max(std::abs(std::int64_t{low}), std::abs(std::int64_t{high}));
  std::size_t digits = 1;
  for (std::int64_t rest = widest; rest >= 10; rest /= 10) ++digits;
  return digits + (low < 0 ? 1 : 0);
}

}  // namespace

std::size_t PathRunsSizeEstimate(const CutPathList& paths) {
  std::size_t runs = 0;    // paths with segments
  std::size_t points = 0;  // every point written, pen-up starts included
  std::size_t breaks = 0;  // segments that may not continue the run before them
  double lowest = 0.0;
  double highest = 0.0;
  bool unbounded = false;  // a coordinate that is no finite number is written as the widest one
  const auto widen = [&](double v) {
    if (!std::isfinite(v)) {
      unbounded = true;
      return;
    }
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  };
  for (const CutPath& path : paths) {
    if (path.empty()) continue;
    ++runs;
    points += path.size() + 1;
    Point2D before{};  // the end of the segment before, from the second segment on
    for (auto at = path.begin(); at != path.end(); ++at) {
      const LineSegment s = *at;
      if (at != path.begin() && !(before.x == s.x1 && before.y == s.y1)) ++breaks;
      widen(s.x1);
      widen(s.y1);
      widen(s.x2);
      widen(s.y2);
      before = {s.x2, s.y2};
    }
  }
  const std::size_t number = unbounded ? 11 : NumberWidth(lowest, highest);
  constexpr std::size_t kRunFrame = 14;  // a pen select, "PU", ";PD" and the closing ";"
  constexpr std::size_t kBreakFrame = 6;  // ";PU", ";PD" around the new start
  return runs * kRunFrame + (points + breaks) * (2 * number + 2) + breaks * kBreakFrame;
}

void AppendNumber(std::string& text, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
  text.append(digits, result.ptr);
}

void AppendPathRuns(std::string& text, const CutPathList& paths, const PathRunStyle& style) {
  // Reserved once from the estimate, with room for the end and the header lines that go in
  // front of the body, so that a long text is neither regrown nor copied for them.
  constexpr std::size_t kRoomAround = 256;
  const std::size_t estimate = PathRunsSizeEstimate(paths);
  if (estimate > 0 && text.capacity() < text.size() + estimate) text.reserve(text.size() + estimate + kRoomAround);
  std::int32_t currentPen = 0;
  for (const CutPath& path : paths) {
    if (path.empty()) continue;
    const LineSegment first = path.front();
    if (style.pens == PenSelects::FromPaths && path.style.pen != currentPen) {
      currentPen = PlotterPen(path.style.pen);
      text += "SP";
      AppendNumber(text, currentPen);
      text += ';';
    }
    text += "PU";
    AppendPoint(text, first.x1, first.y1);
    text += ';';
    Point2D previous{first.x1, first.y1};
    bool down = false;
    for (auto at = path.begin(); at != path.end(); ++at) {
      const LineSegment s = *at;
      // The first segment starts where the pen went up, whatever its coordinates: compared with
      // itself a NaN would break the run before it had begun, a pen-up without its pen-down.
      const bool joins = at == path.begin() ||
                         (style.sameCoordinate(previous.x, s.x1) && style.sameCoordinate(previous.y, s.y1));
      if (!joins) {
        text.pop_back();  // the "," after the previous point
        text += ";PU";
        AppendPoint(text, s.x1, s.y1);
        text += ";PD";
        down = true;
      } else if (!down) {
        text += "PD";
        down = true;
      }
      AppendPoint(text, s.x2, s.y2);
      text += ',';
      previous = {s.x2, s.y2};
    }
    text.pop_back();
    text += ';';
  }
}
