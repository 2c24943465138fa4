#include "output/tool_offsets.h"

#include <cmath>
#include <vector>

#include "output/path_geometry.h"
#include "output/path_measures.h"

namespace {

// How often the overcut may go round one path: a hand-edited overcut of any length stays a
// few times the path.
constexpr std::size_t kMaxOvercutRounds = 1000;

using Segments = std::vector<LineSegment>;

// Whether the path is one plotter unit long. The sum only grows (an infinity stays one), so it
// may stop there.
bool ReachesAPlotterUnit(const Segments& path) {
  double length = 0.0;
  for (const LineSegment& s : path) {
    length += SegmentLength(s);
    if (length >= kPlotterUnit) return true;
  }
  return false;
}

// The path cut once more from its start for the length close, around it as often as needed
// up to the bound. A speck shorter than one plotter unit has no length to be walked round.
void AppendOvercut(Segments& path, double close) {
  if (!ReachesAPlotterUnit(path)) return;
  const std::size_t walk = path.size() * kMaxOvercutRounds;
  for (std::size_t i = 0; i < path.size() && i < walk; ++i) {
    const LineSegment s = path[i];
    if (s.x1 == s.x2 && s.y1 == s.y2) continue;
    const double length = SegmentLength(s);
    if (!(length > 0.0) || !std::isfinite(length)) continue;
    if (close > length) {
      // An overcut so long that a segment no longer shortens it would go round for ever.
      if (close - length == close) return;
      path.push_back(s);
      close -= length;
    } else if (NearlyEqual(length, close)) {
      path.push_back(s);
      return;
    } else {
      LineSegment piece = s;
      piece.x2 = s.x1 + (s.x2 - s.x1) * close / length;
      piece.y2 = s.y1 + (s.y2 - s.y1) * close / length;
      path.push_back(piece);
      return;
    }
  }
}

// SegmentsJoin for segments with a direction, whose coordinates are all finite: a finite
// coordinate meets an equal one, so only a start apart from the end before needs the tolerance.
bool DirectedSegmentsJoin(const LineSegment& a, const LineSegment& b) {
  return (b.x1 == a.x2 && b.y1 == a.y2) || SegmentsJoin(a, b);
}

template <typename Path>
void AppendAll(Path& to, const CutPath& from) {
  for (const LineSegment& s : from) to.push_back(s);
}

}  // namespace

std::int32_t ArcSegmentsForTurn(double turn) {
  if (turn >= 150.0 && turn < 210.0) return 7;
  if ((turn >= 120.0 && turn < 150.0) || (turn >= 210.0 && turn < 240.0)) return 6;
  if ((turn >= 90.0 && turn < 120.0) || (turn >= 240.0 && turn < 270.0)) return 5;
  if ((turn >= 60.0 && turn < 90.0) || (turn >= 270.0 && turn < 300.0)) return 4;
  if ((turn >= 30.0 && turn < 60.0) || (turn >= 300.0 && turn < 330.0)) return 3;
  return 0;
}

namespace {

// The arc segments for the turn from a to b; the angles are measured only where the turn may
// reach a band that has arcs.
std::int32_t CornerArcSegments(const LineSegment& a, const LineSegment& b) {
  return TurnsSlightly(a, b) ? 0 : ArcSegmentsForTurn(TurnAngle(a, b));
}

// Scratch lists for the segments of the path in hand and of its tool path, kept from path to
// path so that the allocator stays out of the way on long lists.
struct OffsetScratch {
  Segments work;
  CutPath tool;
};

// The tool path is built in scratch and copied into the path's own storage.
void OffsetInPlace(CutPath& path, double knife, double close, OffsetScratch& scratch) {
  // A value that is no finite number (a settings text such as "inf") offsets nothing.
  if (!std::isfinite(knife)) knife = 0.0;
  if (!std::isfinite(close)) close = 0.0;
  if ((knife == 0.0 && close == 0.0) || path.empty()) return;
  const bool closed = IsClosedPath(path);
  Segments& work = scratch.work;
  CutPath& tool = scratch.tool;
  work.clear();
  work.reserve(path.size());
  path.ForEachSegment([&work](const LineSegment& s) {
    if (HasDirection(s)) work.push_back(s);
  });
  if (work.empty()) return;
  if (closed && close > 0.0) AppendOvercut(work, close);

  tool.clear();
  // Each segment is shifted once, as the current and then as the previous one.
  LineSegment shiftedPrevious = ShiftSegment(work.front(), knife);
  tool.push_back(shiftedPrevious);
  for (std::size_t i = 1; i < work.size(); ++i) {
    LineSegment shifted = ShiftSegment(work[i], knife);
    if (!DirectedSegmentsJoin(work[i - 1], work[i])) {
      tool.push_back(shifted);  // a gap stays a gap
    } else if (const std::int32_t arc = CornerArcSegments(shiftedPrevious, shifted); arc > 0) {
      AppendAll(tool, ArcPolyline(shiftedPrevious, shifted, arc));
      tool.push_back(shifted);
    } else {
      // From the end of the previous shifted segment, which the tool path ends on.
      tool.ContinueTo({shifted.x2, shifted.y2});
    }
    shiftedPrevious = shifted;
  }
  path.assign(tool);
}

}  // namespace

CutPath OffsetPathCorners(CutPath path, double knife, double close) {
  OffsetScratch scratch;
  OffsetInPlace(path, knife, close, scratch);
  return path;
}

CutPathList ApplyToolOffsets(CutPathList paths, double knife, double close, SwivelArcs swivel) {
  OffsetScratch scratch;
  for (CutPath& path : paths) OffsetInPlace(path, knife, close, scratch);
  if (swivel == SwivelArcs::None || !std::isfinite(knife) || std::fabs(knife) <= 1e-12) return paths;

  for (std::size_t i = 0; i + 1 < paths.size(); ++i) {
    CutPath& path = paths[i];
    const CutPath& next = paths[i + 1];
    if (path.empty() || next.empty()) continue;
    const LineSegment q = path.back();
    const LineSegment f = next.front();
    if (!HasDirection(q) || !HasDirection(f)) continue;  // no direction to turn from or to
    const LineSegment unshifted = ShiftSegment(q, -knife);
    LineSegment towardsNext;
    towardsNext.x1 = unshifted.x2;
    towardsNext.y1 = unshifted.y2;
    towardsNext.x2 = unshifted.x2 + (f.x2 - f.x1);
    towardsNext.y2 = unshifted.y2 + (f.y2 - f.y1);
    const LineSegment v = ShiftSegment(towardsNext, knife);
    const std::int32_t arc = CornerArcSegments(q, v);
    if (arc == 0) continue;
    path.reserve(path.points().size() + static_cast<std::size_t>(arc));  // grow by the arc, not twofold
    AppendAll(path, ArcPolyline(q, v, arc));
  }
  return paths;
}
