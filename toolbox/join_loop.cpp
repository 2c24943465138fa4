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

// One join of a sub-path's start with the end of a later one that meets it; false when none does.
bool JoinFirstMeetingPair(HostShape& path, double tolerance) {
  const LONG count = SubPathCount(path);
  for (LONG s = 0; s + 1 < count; ++s) {
    const Position start = PositionOf(SubPathAt(path, s)->GetStartNode());
    HostSubPathPtr later = SubPathAt(path, s);
    for (LONG n = s + 1; n < count; ++n) {
      later = later->GetNextSubPath();
      const Position end = PositionOf(later->GetEndNode());
      if (std::hypot(end.x - start.x, end.y - start.y) >= tolerance) continue;
      SubPathAt(path, s)->GetStartNode()->SetPosition(end.x, end.y);
      SubPathAt(path, s)->GetStartNode()->JoinWith(SubPathAt(path, n)->GetEndNode());
      return true;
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
