/*
 * Keeps a path's segments as one run of points, where joined segments share their common point,
 * plus the segment indices at which an unjoined piece begins; each segment is rebuilt on demand
 * from two neighbouring points.
 */
#include <algorithm>

#include "output/path_records.h"

CutPath::CutPath(std::initializer_list<LineSegment> segments) {
  reserve(segments.size() + 1);
  for (const LineSegment& s : segments) push_back(s);
}

LineSegment CutPath::operator[](std::size_t i) const {
  // Every piece start at or before segment i adds a point before its start.
  const auto passed = std::upper_bound(pieceStarts_.begin(), pieceStarts_.end(), i) - pieceStarts_.begin();
  // Example: pieces of two segments and one segment store points 0 to 2 and 3 to 4, with
  // pieceStarts_ {2}; segment 2 passes one start, so it reads points 3 and 4.
  const std::size_t p = i + static_cast<std::size_t>(passed);
  return {points_[p].x, points_[p].y, points_[p + 1].x, points_[p + 1].y};
}

// Needs at least one segment; the last segment always ends on the last point.
LineSegment CutPath::back() const {
  const Point2D& a = points_[points_.size() - 2];
  const Point2D& b = points_.back();
  return {a.x, a.y, b.x, b.y};
}

void CutPath::StartPiece(Point2D start) {
  // The first piece records no start, so only later pieces shift point indices.
  if (!points_.empty()) pieceStarts_.push_back(static_cast<std::uint32_t>(size()));
  points_.push_back(start);
}

void CutPath::assign(const std::vector<LineSegment>& segments) {
  clear();
  for (const LineSegment& s : segments) push_back(s);
}

void CutPath::clear() {
  points_.clear();
  pieceStarts_.clear();
}

bool operator==(const CutPath& a, const CutPath& b) {
  return a.style == b.style && a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

void CopySegments(const CutPath& path, std::vector<LineSegment>& segments) {
  segments.clear();
  segments.reserve(path.size());
  path.ForEachSegment([&segments](const LineSegment& s) { segments.push_back(s); });
}
