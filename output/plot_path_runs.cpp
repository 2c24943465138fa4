#include "output/plot_path_runs.h"

#include <iterator>

#include "output/plot_units.h"

namespace {

std::int32_t PlotterPen(std::int32_t pen) { return pen < 0 || pen > 8 ? 0 : pen; }

// "y,x" of a point, rounded to plotter units.
void AppendPoint(PlotTextOut& out, double x, double y) {
  out.AppendNumber(RoundedPlotUnits(y));
  out.Append(',');
  out.AppendNumber(RoundedPlotUnits(x));
}

}  // namespace

void AppendPathRuns(PlotTextOut& out, const CutPathList& paths, const PathRunStyle& style) {
  std::int32_t currentPen = 0;
  for (const CutPath& path : paths) {
    if (path.empty()) continue;
    const LineSegment first = path.front();
    if (style.pens == PenSelects::FromPaths && path.style.pen != currentPen) {
      currentPen = PlotterPen(path.style.pen);
      out.Append("SP");
      out.AppendNumber(currentPen);
      out.Append(';');
    }
    // Each point after the first of a pen-down run is led in by its comma, so that nothing
    // written is taken back: what has gone out may already be in the file. The first segment
    // starts where the pen went up, whatever its coordinates: compared with itself a NaN would
    // break the run before it had begun, a pen-up without its pen-down.
    out.Append("PU");
    AppendPoint(out, first.x1, first.y1);
    out.Append(";PD");
    AppendPoint(out, first.x2, first.y2);
    Point2D previous{first.x2, first.y2};
    for (auto at = std::next(path.begin()); at != path.end(); ++at) {
      const LineSegment s = *at;
      if (style.sameCoordinate(previous.x, s.x1) && style.sameCoordinate(previous.y, s.y1)) {
        out.Append(',');
      } else {
        out.Append(";PU");
        AppendPoint(out, s.x1, s.y1);
        out.Append(";PD");
      }
      AppendPoint(out, s.x2, s.y2);
      previous = {s.x2, s.y2};
    }
    out.Append(';');
  }
}
