#include "output/plot_path_runs.h"

#include <span>

#include "output/plot_units.h"

namespace {

std::int32_t PlotterPen(std::int32_t pen) { return pen < 0 || pen > 8 ? 0 : pen; }

// "y,x" of a point, rounded to plotter units.
void AppendPoint(PlotTextOut& out, const Point2D& p) {
  out.AppendNumberPair(RoundedPlotUnits(p.y), RoundedPlotUnits(p.x));
}

// Both coordinates finite: x - x is 0 for a finite x and NaN for an infinity or a NaN.
bool IsFinitePoint(const Point2D& p) { return (p.x - p.x) + (p.y - p.y) == 0.0; }

}  // namespace

void AppendPathRuns(PlotTextOut& out, const CutPathList& paths, const PathRunStyle& style) {
  // The pen-down run goes on to a segment's start, or lifts and comes down again there.
  const auto runTo = [&out, &style](const Point2D& previousEnd, const Point2D& start) {
    if (style.sameCoordinate(previousEnd.x, start.x) && style.sameCoordinate(previousEnd.y, start.y)) {
      out.Append(',');
    } else {
      out.Append(";PU");
      AppendPoint(out, start);
      out.Append(";PD");
    }
  };
  std::int32_t currentPen = 0;
  for (const CutPath& path : paths) {
    if (path.empty()) continue;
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
    AppendPoint(out, path.points().front());
    out.Append(";PD");
    const Point2D* previousEnd = nullptr;
    path.ForEachPiece([&](std::span<const Point2D> piece) {
      if (previousEnd != nullptr) runTo(*previousEnd, piece[0]);
      AppendPoint(out, piece[1]);
      // Inside a piece each segment starts on the very point where the one before ends: a
      // finite point continues the run without the edition's test.
      for (std::size_t i = 2; i < piece.size(); ++i) {
        if (IsFinitePoint(piece[i - 1])) {
          out.Append(',');
        } else {
          runTo(piece[i - 1], piece[i - 1]);
        }
        AppendPoint(out, piece[i]);
      }
      previousEnd = &piece.back();
    });
    out.Append(';');
  }
}
