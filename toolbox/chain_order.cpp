#include "toolbox/chain_order.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "output/path_geometry.h"
#include "toolbox/near_points.h"

namespace {

struct Placement {
  bool front;
  bool reverse;
};

// The first rule by which the candidate meets the chain whose front point is f and back point b.
std::optional<Placement> Fit(Point2D f, Point2D b, const ChainEnds& c, double tolerance) {
  auto near = [&](Point2D p, Point2D q) { return PointDistance(p, q) < tolerance; };
  if (near(c.start, f)) return Placement{true, PointDistance(f, c.end) > PointDistance(f, c.start)};
  if (near(c.end, f)) return Placement{true, false};
  if (near(c.start, b)) return Placement{false, PointDistance(b, c.start) > PointDistance(b, c.end)};
  if (near(c.end, b)) return Placement{false, true};
  return std::nullopt;
}

class ChainBuilder {
  using Growing = std::deque<std::size_t>;

 public:
  ChainBuilder(std::vector<ChainEnds> shapes, double tolerance, const ReverseShape& reverse)
      : shapes_(std::move(shapes)), tolerance_(tolerance), reverse_(reverse), left_(shapes_.size(), true),
        ends_(EndPoints(shapes_), tolerance) {
    for (std::size_t i = 0; i < shapes_.size(); ++i)
      if (shapes_[i].closed) Unindex(i);
  }

  std::vector<Chain> Build() {
    std::vector<Chain> chains;
    // The chain being grown at both ends, one for all: a deque holds a block of its own, which
    // thousands of short chains would each keep.
    Growing chain;
    for (std::size_t seed = 0; seed < shapes_.size(); ++seed) {
      if (!left_[seed]) continue;
      Take(seed);
      chain.assign(1, seed);
      if (!shapes_[seed].closed)
        while (Scan(chain)) {
        }
      chains.emplace_back(chain.begin(), chain.end());
    }
    return chains;
  }

 private:
  // Entry 2i is shape i's start, 2i + 1 its end.
  static std::vector<Point2D> EndPoints(const std::vector<ChainEnds>& shapes) {
    std::vector<Point2D> points;
    points.reserve(2 * shapes.size());
    for (const ChainEnds& s : shapes) {
      points.push_back(s.start);
      points.push_back(s.end);
    }
    return points;
  }
  void Unindex(std::size_t shape) {
    ends_.Remove(2 * shape);
    ends_.Remove(2 * shape + 1);
  }
  void Take(std::size_t shape) {
    left_[shape] = false;
    Unindex(shape);
  }

  // One scan over what is left; whether it placed anything.
  bool Scan(Growing& chain) {
    bool placed = false;
    std::optional<std::size_t> after;
    while (const std::optional<std::size_t> next = PlaceNext(chain, after)) {
      after = next;
      placed = true;
    }
    return placed;
  }

  // Places the first shape left after `after` that meets the chain as it stands, and says which.
  std::optional<std::size_t> PlaceNext(Growing& chain, std::optional<std::size_t> after) {
    const Point2D f = shapes_[chain.front()].start, b = shapes_[chain.back()].end;
    for (std::size_t c : Candidates(f, b, after)) {
      const std::optional<Placement> fit = Fit(f, b, shapes_[c], tolerance_);
      if (!fit) continue;
      Take(c);
      if (fit->reverse) shapes_[c] = reverse_(c);
      if (fit->front)
        chain.push_front(c);
      else
        chain.push_back(c);
      return c;
    }
    return std::nullopt;
  }

  // The shapes left after `after` with an end near f or b, in work-list order; valid until the
  // next call.
  const std::vector<std::size_t>& Candidates(Point2D f, Point2D b, std::optional<std::size_t> after) {
    found_.clear();
    ends_.Around(f, found_);
    ends_.Around(b, found_);
    for (std::size_t& entry : found_) entry /= 2;
    std::erase_if(found_, [&](std::size_t shape) { return after && shape <= *after; });
    std::sort(found_.begin(), found_.end());
    found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
    return found_;
  }

  std::vector<ChainEnds> shapes_;
  double tolerance_;
  const ReverseShape& reverse_;
  std::vector<bool> left_;
  NearPoints ends_;
  std::vector<std::size_t> found_;  // Candidates' answer, kept to spare an allocation a call
};

}  // namespace

std::vector<Chain> BuildChains(std::vector<ChainEnds> shapes, double tolerance, const ReverseShape& reverse) {
  return ChainBuilder(std::move(shapes), tolerance, reverse).Build();
}
