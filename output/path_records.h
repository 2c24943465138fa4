#pragma once
// Value records through which the cut-path code passes geometry. Lengths are inches; the frame
// is the producer's (the layer reader and the mark list deliver y measured down from the page
// top). Every record is a plain value: a list owns its elements, and moving a list or path hands
// its entries over without copying them.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <vector>

#include "output/dash_sequence.h"

struct Point2D {
  double x = 0.0;
  double y = 0.0;
  friend bool operator==(const Point2D&, const Point2D&) = default;
};

// One straight piece of a path, from (x1, y1) to (x2, y2).
struct LineSegment {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
  friend bool operator==(const LineSegment&, const LineSegment&) = default;
};

// What a path carries of its source outline: the plotter pen and the dash pattern.
struct PathStyle {
  std::int32_t pen = 1;
  double dashUnit = 0.0;     // the source outline's width
  DashSequence dashLengths;  // drawn lengths, in dash units
  DashSequence gapLengths;   // gap lengths, paired by index with dashLengths
  friend bool operator==(const PathStyle&, const PathStyle&) = default;
};

struct CurveSegment {
  Point2D start;
  Point2D control1;
  Point2D control2;
  Point2D end;
  PathStyle style;  // the shape's, the same on each of its segments
  friend bool operator==(const CurveSegment&, const CurveSegment&) = default;
};

// One path after flattening: its segments in drawing order and one style for all of them. The
// segments are kept as the points they pass through, so that a segment that starts where the one
// before it ends costs one point; a segment that starts anywhere else (even one last bit away)
// begins a new piece with a point of its own. Every segment reads back exactly as it was appended.
class CutPath {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = LineSegment;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = LineSegment;

    const_iterator() = default;
    LineSegment operator*() const {
      const Point2D& a = path_->points_[point_];
      const Point2D& b = path_->points_[point_ + 1];
      return {a.x, a.y, b.x, b.y};
    }
    const_iterator& operator++() {
      ++segment_;
      ++point_;
      if (piece_ < path_->pieceStarts_.size() && path_->pieceStarts_[piece_] == segment_) {
        ++point_;
        ++piece_;
      }
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    std::size_t index() const { return segment_; }  // the segment's place in the path
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.segment_ == b.segment_; }

   private:
    friend class CutPath;
    const_iterator(const CutPath* path, std::size_t segment) : path_(path), segment_(segment) {}
    const CutPath* path_ = nullptr;
    std::size_t segment_ = 0;
    std::size_t point_ = 0;  // the segment's start point
    std::size_t piece_ = 0;  // the next piece start not yet passed
  };
  using value_type = LineSegment;
  using iterator = const_iterator;

  CutPath() = default;
  CutPath(std::initializer_list<LineSegment> segments);

  std::size_t size() const { return points_.empty() ? 0 : points_.size() - 1 - pieceStarts_.size(); }
  bool empty() const { return points_.empty(); }
  LineSegment operator[](std::size_t i) const;
  LineSegment front() const { return {points_[0].x, points_[0].y, points_[1].x, points_[1].y}; }
  LineSegment back() const;
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  void push_back(const LineSegment& s) {
    if (points_.empty() || !SameBits(points_.back(), s.x1, s.y1)) StartPiece({s.x1, s.y1});
    points_.push_back({s.x2, s.y2});
  }
  // Clears the path (its storage stays) and appends the segments in order; the style stays.
  void assign(const std::vector<LineSegment>& segments);
  // The same with the segments of another path, taken as they are stored.
  void assign(const CutPath& other) {
    points_ = other.points_;
    pieceStarts_ = other.pieceStarts_;
  }
  // Appends the segment from the last point to end; the path has a segment.
  void ContinueTo(Point2D end) { points_.push_back(end); }
  // Appends the segments through the points in order (none for fewer than two), as push_back
  // would: each after the first starts on the point before it.
  void AppendPiece(std::span<const Point2D> points) {
    if (points.size() < 2) return;
    push_back({points[0].x, points[0].y, points[1].x, points[1].y});
    points_.insert(points_.end(), points.begin() + 2, points.end());
  }
  void clear();
  // Room for this many points (a piece of n segments takes n + 1).
  void reserve(std::size_t points) { points_.reserve(points); }

  // The points in order, each piece's start included; a path of one piece has one point more
  // than segments. Moving them all by one offset keeps the pieces as they are.
  const std::vector<Point2D>& points() const { return points_; }
  template <typename Change>
  void TransformPoints(Change change) {
    for (Point2D& p : points_) change(p);
  }
  // Calls visit with the points of each piece in order, as a span of n + 1 points for a piece
  // of n segments; nothing for a path without segments. A walk on the pieces takes no test per
  // segment for where the next piece begins.
  template <typename Visit>
  void ForEachPiece(Visit visit) const {
    std::size_t first = 0;
    for (std::size_t j = 0; j < pieceStarts_.size(); ++j) {
      const std::size_t next = PieceStartPoint(j);
      visit(std::span<const Point2D>(points_.data() + first, next - first));
      first = next;
    }
    if (first < points_.size()) visit(std::span<const Point2D>(points_.data() + first, points_.size() - first));
  }
  // Calls visit with each segment in order.
  template <typename Visit>
  void ForEachSegment(Visit visit) const {
    ForEachPiece([&visit](std::span<const Point2D> piece) {
      for (std::size_t i = 1; i < piece.size(); ++i) {
        visit(LineSegment{piece[i - 1].x, piece[i - 1].y, piece[i].x, piece[i].y});
      }
    });
  }
  // The segments that begin a piece other than the first, in order.
  const std::vector<std::uint32_t>& pieceStarts() const { return pieceStarts_; }
  // Where in points() the piece that pieceStarts()[j] begins has its first point; the end of the
  // piece before is the point just before it.
  std::size_t PieceStartPoint(std::size_t j) const { return pieceStarts_[j] + j + 1; }

  // The same segments with the same style (coordinates compared as numbers).
  friend bool operator==(const CutPath& a, const CutPath& b);

  PathStyle style;

 private:
  // The same bits: only then is a segment's start stored as the end before it, so that every
  // value (a negative zero, a NaN) reads back as it was given.
  static bool SameBits(const Point2D& a, double x, double y) {
    return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(x) &&
           std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(y);
  }

  // Out of line: most segments continue the piece before them.
  void StartPiece(Point2D start);

  std::vector<Point2D> points_;
  std::vector<std::uint32_t> pieceStarts_;
};

using CurvePath = std::vector<CurveSegment>;  // one shape's curve as read from the host
using CurvePathList = std::vector<CurvePath>;  // all shapes of one layer
using CutPathList = std::vector<CutPath>;      // one layer's paths: what the cut chain works on
using CutStripList = std::vector<CutPathList>; // one entry per strip between two mark rows
using MarkList = std::vector<Point2D>;         // mark centres, top row first, left to right

// The segments of a path as a list of their own (its storage reused), for the steps that
// rework a path in place.
void CopySegments(const CutPath& path, std::vector<LineSegment>& segments);

// Plotter unit and the corner of a path or list that has no segment.
inline constexpr double kPlotterUnitsPerInch = 1016.0;
inline constexpr double kPlotterUnit = 1.0 / kPlotterUnitsPerInch;
inline constexpr double kEmptyCornerValue = -2147483648.0;
inline constexpr Point2D kEmptyCorner{kEmptyCornerValue, kEmptyCornerValue};
