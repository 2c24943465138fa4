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
