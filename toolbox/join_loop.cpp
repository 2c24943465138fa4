#include "toolbox/join_loop.h"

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

HostShapePtr CombineIntoOnePath(HostApplication& app, const std::vector<HostShapePtr>& pieces) {
  app.GetActiveSelection()->GetChildShapes()->GetAll()->RemoveFromSelection();
  for (const HostShapePtr& piece : pieces) piece->AddToSelection();
  HostShapePtr path = app.GetActiveSelection()->Combine();
  JoinSubPaths(*path, JoinStartToPreviousEnd);
  return path;
}
