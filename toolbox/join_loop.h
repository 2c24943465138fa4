#pragma once
// Join loops: a combined curve's sub-paths merged one pair at a time by the host. Every node and
// count is read through a fresh chain from the path shape, as the host's sub-path and node
// objects are positions that move after a join.
#include <functional>
#include <vector>

#include "host/host.h"
#include "output/path_records.h"

// While the path has more than one sub-path, `joinStep` is handed the first sub-path and the one
// after it and joins them. A host that does not merge them cannot keep the loop going: it ends
// after as many passes as the path had sub-paths when it began.
void JoinSubPaths(HostShape& path, const std::function<void(HostShape& path)>& joinStep);

HostSubPathPtr FirstSubPath(HostShape& path);
HostSubPathPtr SecondSubPath(HostShape& path);

// The shapes, in order, combined through the selection into one curve: the selection emptied
// first, then each shape added, the last one's sub-paths first. Returns the combined shape.
HostShapePtr CombineSelected(HostApplication& app, const std::vector<HostShapePtr>& pieces);

// The shapes combined, and the pieces joined into one path: each pass moves the first sub-path's
// start onto the end of the one after it, the piece laid just before it, and joins the two.
// Returns the path shape.
HostShapePtr CombineIntoOnePath(HostApplication& app, const std::vector<HostShapePtr>& pieces);

// The ends of a shape that other shapes are joined to, which no join within the shape may take:
// its first sub-path's start and its last sub-path's end.
struct KeptEnds {
  bool start = false;
  bool end = false;
};

// A shape's sub-paths as its joins left them: how many, and which one (from 0) ends where the
// shape's last sub-path ended.
struct JoinedSubPaths {
  LONG count;
  LONG endAt;
};

// Joins only pieces that meet: each pass takes the first open sub-path, from the start of the
// curve, that meets a later open one within `tolerance`, its start at the later one's end
// (checked first) or its end at the later one's start; the start that meets moves onto the end
// it meets, and the two are joined there. Closed sub-paths, kept ends and sub-paths that meet
// none stay as they are; the loop ends when a pass finds no such pair, after as many passes as
// the path had sub-paths at the latest.
JoinedSubPaths JoinMeetingSubPaths(HostShape& path, double tolerance, KeptEnds kept);

// One shape of a chain, as a copy of it: its sub-paths and its start point.
struct ChainCopy {
  JoinedSubPaths subPaths;
  Point2D start;
};

// The copies of a chain, front to back, combined into `path` (the back copy's sub-paths first,
// each copy's in its own order): each copy's start moves onto the end of the copy before it along
// the chain and is joined there, where the two lie within `tolerance`.
void JoinAlongChain(HostShape& path, const std::vector<ChainCopy>& copies, double tolerance);
