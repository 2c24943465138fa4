#include "output/plot_path_runs.h"

#include <charconv>

#include "output/plot_units.h"

namespace {

std::int32_t PlotterPen(std::int32_t pen) { return pen < 0 || pen > 8 ? 0 : pen; }

// "y,x" of a point, rounded to plotter units.
void AppendPoint(std::string& text, double x, double y) {
  AppendNumber(text, RoundedPlotUnits(y));
  text += ',';
  AppendNumber(text, RoundedPlotUnits(x));
}

}  // namespace

void AppendNumber(std::string& text, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
  text.append(digits, result.ptr);
}

void AppendPathRuns(std::string& text, const CutPathList& paths, const PathRunStyle& style) {
  std::int32_t currentPen = 0;
  for (const CutPath& path : paths) {
    if (path.empty()) continue;
    const LineSegment& first = path.front();
    if (style.pens == PenSelects::FromPaths && first.pen != currentPen) {
      currentPen = PlotterPen(first.pen);
      text += "SP";
      AppendNumber(text, currentPen);
      text += ';';
    }
    text += "PU";
    AppendPoint(text, first.x1, first.y1);
    text += ';';
    Point2D previous{first.x1, first.y1};
    bool down = false;
    for (const LineSegment& s : path) {
      // The first segment starts where the pen went up, whatever its coordinates: compared with
      // itself a NaN would break the run before it had begun, a pen-up without its pen-down.
      const bool joins = &s == &first || (style.sameCoordinate(previous.x, s.x1) && style.sameCoordinate(previous.y, s.y1));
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
