#include "toolbox/join_loop.h"

#include <cmath>

#include "output/path_geometry.h"

namespace {
LONG SubPathCount(HostShape& path) { return path.GetCurve()->GetSubPaths()->GetCount(); }
}  // namespace

HostSubPathPtr FirstSubPath(HostShape& path) { return path.GetCurve()->GetSubPaths()->GetFirstSubPath(); }
HostSubPathPtr SecondSubPath(HostShape& path) { return FirstSubPath(path)->GetNextSubPath(); }

void JoinSubPaths(HostShape& path, const std::function<void(HostShape& path)>& joinStep) {
  const LONG passes = SubPathCount(path);
  for (LONG pass = 0; pass < passes && SubPathCount(path) > 1; ++pass) joinStep(path);
}

namespace {
void JoinStartToPreviousEnd(HostShape& path) {
  HostNodePtr previousEnd = SecondSubPath(path)->GetEndNode();
  const double x = previousEnd->GetPositionX();
  const double y = previousEnd->GetPositionY();
  FirstSubPath(path)->GetStartNode()->SetPosition(x, y);
  FirstSubPath(path)->GetStartNode()->JoinWith(SecondSubPath(path)->GetEndNode());
}
}  // namespace

HostShapePtr CombineSelected(HostApplication& app, const std::vector<HostShapePtr>& pieces) {
  app.GetActiveSelection()->GetChildShapes()->GetAll()->RemoveFromSelection();
  for (const HostShapePtr& piece : pieces) piece->AddToSelection();
  return app.GetActiveSelection()->Combine();
}

HostShapePtr CombineIntoOnePath(HostApplication& app, const std::vector<HostShapePtr>& pieces) {
  HostShapePtr path = CombineSelected(app, pieces);
  JoinSubPaths(*path, JoinStartToPreviousEnd);
  return path;
}

namespace {

struct Position {
  double x, y;
};
Position PositionOf(const HostNodePtr& node) { return {node->GetPositionX(), node->GetPositionY()}; }

// Sub-paths are reached by walking from the first; `index` counts from 0.
HostSubPathPtr SubPathAt(HostShape& path, LONG index) {
  HostSubPathPtr s = FirstSubPath(path);
  for (LONG k = 0; k < index; ++k) s = s->GetNextSubPath();
  return s;
}

// A sub-path's two ends as read; a closed one's end node is its start node, and the host joins
// nothing to it.
struct Ends {
  Position start, end;
  bool Closed() const { return start.x == end.x && start.y == end.y; }
};
Ends EndsOf(const HostSubPathPtr& s) { return {PositionOf(s->GetStartNode()), PositionOf(s->GetEndNode())}; }

bool Meet(Position p, Position q, double tolerance) { return std::hypot(q.x - p.x, q.y - p.y) < tolerance; }

// Moves the start of sub-path `later` (counted as `SubPathAt` does) onto the end of `earlier`
// and joins the two there.
void JoinStartOnto(HostShape& path, LONG later, LONG earlier, Position end) {
  SubPathAt(path, later)->GetStartNode()->SetPosition(end.x, end.y);
  SubPathAt(path, later)->GetStartNode()->JoinWith(SubPathAt(path, earlier)->GetEndNode());
}

// One join of two open sub-paths that meet, whichever order they meet in: a sub-path's start at
// the end of a later one, else its end at the start of a later one; a kept end takes none. False
// when no pair meets.
bool JoinFirstMeetingPair(HostShape& path, double tolerance, KeptEnds kept, JoinedSubPaths& joined) {
  // The kept start stays the first sub-path's: a join keeps the lower position.
  auto loose = [&](LONG subPath, bool atStart) {
    return atStart ? !(kept.start && subPath == 0) : !(kept.end && subPath == joined.endAt);
  };
  // The shape's end follows the sub-path that holds it down the positions.
  auto joinedAt = [&](LONG low, LONG high) {
    if (joined.endAt == high)
      joined.endAt = low;
    else if (joined.endAt > high)
      --joined.endAt;
    --joined.count;
    return true;
  };
  for (LONG s = 0; s + 1 < joined.count; ++s) {
    const Ends mine = EndsOf(SubPathAt(path, s));
    if (mine.Closed()) continue;
    HostSubPathPtr later = SubPathAt(path, s);
    for (LONG n = s + 1; n < joined.count; ++n) {
      later = later->GetNextSubPath();
      const Ends theirs = EndsOf(later);
      if (theirs.Closed()) continue;
      if (Meet(mine.start, theirs.end, tolerance) && loose(s, true) && loose(n, false)) {
        JoinStartOnto(path, s, n, theirs.end);
        return joinedAt(s, n);
      }
      if (Meet(theirs.start, mine.end, tolerance) && loose(n, true) && loose(s, false)) {
        JoinStartOnto(path, n, s, mine.end);
        return joinedAt(s, n);
      }
    }
  }
  return false;
}

}  // namespace

JoinedSubPaths JoinMeetingSubPaths(HostShape& path, double tolerance, KeptEnds kept) {
  const LONG passes = SubPathCount(path);
  JoinedSubPaths joined{passes, passes - 1};
  for (LONG pass = 0; pass < passes && joined.count > 1; ++pass)
    if (!JoinFirstMeetingPair(path, tolerance, kept, joined)) break;
  return joined;
}

void JoinAlongChain(HostShape& path, const std::vector<ChainCopy>& copies, double tolerance) {
  // The combine put the back copy first, so the joins run from the chain's back to its front:
  // `start` is the position of the sub-path that holds the start of the copy being joined,
  // `before` that of the first sub-path of the copy before it along the chain.
  LONG start = 0;
  LONG before = copies.empty() ? 0 : copies.back().subPaths.count;
  for (std::size_t k = copies.size(); k-- > 1;) {
    const JoinedSubPaths& previous = copies[k - 1].subPaths;
    const LONG end = before + previous.endAt;
    const Position at = PositionOf(SubPathAt(path, end)->GetEndNode());
    // Measured as the chain's rule measures. A host that turns a shape of several sub-paths each
    // in its place leaves a turned shape's start away from where it met the chain: it is not
    // dragged there.
    const bool meet = PointDistance(copies[k].start, {at.x, at.y}) < tolerance;
    if (meet) JoinStartOnto(path, start, end, at);
    // When the previous copy ends in its first sub-path, the join just made holds its start too.
    if (!meet || previous.endAt > 0) start = before;
    before += previous.count - (meet ? 1 : 0);
  }
}
