#include "toolbox/join_loop.h"

#include <cmath>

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
// the end of a later one, else its end at the start of a later one. False when no pair meets.
bool JoinFirstMeetingPair(HostShape& path, double tolerance) {
  const LONG count = SubPathCount(path);
  for (LONG s = 0; s + 1 < count; ++s) {
    const Ends mine = EndsOf(SubPathAt(path, s));
    if (mine.Closed()) continue;
    HostSubPathPtr later = SubPathAt(path, s);
    for (LONG n = s + 1; n < count; ++n) {
      later = later->GetNextSubPath();
      const Ends theirs = EndsOf(later);
      if (theirs.Closed()) continue;
      if (Meet(mine.start, theirs.end, tolerance)) {
        JoinStartOnto(path, s, n, theirs.end);
        return true;
      }
      if (Meet(theirs.start, mine.end, tolerance)) {
        JoinStartOnto(path, n, s, mine.end);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

void JoinMeetingSubPaths(HostShape& path, double tolerance) {
  const LONG passes = SubPathCount(path);
  for (LONG pass = 0; pass < passes && SubPathCount(path) > 1; ++pass)
    if (!JoinFirstMeetingPair(path, tolerance)) return;
}
