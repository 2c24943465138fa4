// Inner paths first: each path in turn (the first one left) gathers the paths whose boxes lie
// within its box, which go just before it, and the paths whose boxes hold it, which go to the
// end; a settling sweep then puts every box after the different boxes it holds. Boxes are
// measured once, and a box tree answers the containment questions.
#include <algorithm>
#include <cmath>
#include <list>

#include "output/box_index.h"
#include "output/exchange_sweeps.h"
#include "output/path_ordering.h"

namespace {

// A box can take part in containment only with a real span on each axis.
bool CanNest(const PathBox& b) {
  return !std::isnan(b.left) && !std::isnan(b.right) && !std::isnan(b.top) &&
         !std::isnan(b.bottom) && b.left != b.right && b.top != b.bottom;
}

// The paths in the order of the grouping.
std::vector<std::size_t> GroupAroundContainers(const CutPathList& paths,
                                               const std::vector<PathBox>& boxes) {
  std::vector<bool> nestable(paths.size());
  for (std::size_t i = 0; i < paths.size(); ++i) nestable[i] = CanNest(boxes[i]);
  BoxIndex waiting(boxes, nestable);
  std::vector<bool> taken(paths.size(), false);

  std::list<std::size_t> grouped;
  std::vector<std::size_t> related;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    if (taken[p]) continue;
    taken[p] = true;
    waiting.Remove(p);
    grouped.push_back(p);
    if (!nestable[p]) continue;

    // Every waiting path with a box within p's or holding it meets p's box; taken in waiting
    // order. A path equal to p cannot have been grouped before p (it would have been taken
    // with p), so p starts as the first path equal to it.
    waiting.Meeting(boxes[p], related);
    std::sort(related.begin(), related.end());

    auto firstEqualToP = std::prev(grouped.end());
    for (std::size_t q : related) {
      if (BoxWithin(boxes[q], boxes[p])) {
        const auto placed = grouped.insert(firstEqualToP, q);
        if (paths[q] == paths[p]) firstEqualToP = placed;
      } else if (BoxWithin(boxes[p], boxes[q])) {
        grouped.push_back(q);
      } else {
        continue;
      }
      taken[q] = true;
      waiting.Remove(q);
    }
  }
  return {grouped.begin(), grouped.end()};
}

}  // namespace

CutPathList OrderInnerPathsFirst(CutPathList paths) {
  std::vector<PathBox> boxes;
  boxes.reserve(paths.size());
  for (const CutPath& path : paths) boxes.push_back(MeasurePathBox(path));

  std::vector<std::size_t> order = GroupAroundContainers(paths, boxes);
  SweepUntilStable(order, 0, order.size(), [&](std::size_t a, std::size_t b) {
    return !paths[a].empty() && BoxWithin(boxes[b], boxes[a]) && BoxesDiffer(boxes[a], boxes[b]);
  });

  CutPathList ordered;
  ordered.reserve(paths.size());
  for (std::size_t i : order) ordered.push_back(std::move(paths[i]));
  return ordered;
}
