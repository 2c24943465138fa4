// Hor & Ver Lines and Label Lines: straight cut lines along the grid, every horizontal line across
// all rows and every vertical one across all columns, 2 mm beyond the outermost gap lines. Hor &
// Ver Lines leaves each line a shape of its own; Label Lines links the lines of each direction by
// connectors at their ends into one serpentine path and joins it in the host.
//
// Rows and columns are drawn by one body of code: an axis names the positions across it (the gap
// lines, the items' near and far edges) and the two ends of its lines.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "marks/cut_layer.h"
#include "plugin/vgapp_plugin.h"
#include "toolbox/join_loop.h"
#include "toolbox/page_grid.h"
#include "toolbox/toolbox_operations.h"

namespace {

constexpr double kOvershoot = 2.0 / 25.4;

struct Point {
  double x, y;
};
using Segment = std::pair<Point, Point>;

// One direction of lines. `along` runs along the lines from `first` to `second` (left to right for
// the horizontal lines, top to bottom for the vertical ones); positions across are the gap lines
// and, for Back & Forth, each item's near and far edge moved outward by the offset.
struct Axis {
  bool horizontal;
  int count;
  double first, second;
  double gapStart, pitch;    // gap line k at gapStart + k * pitch
  double edgeStart, extent;  // item k spans from edgeStart + k * pitch over extent (signed)
  double nearOutward;        // +1 when the near edge moves outward in the direction of growing values
  double offset;

  // Counts may be negative (typed so), and k - 1 of the most negative one is no int: doubles.
  double Gap(double k) const { return gapStart + k * pitch; }
  double Near(double k) const { return edgeStart + k * pitch + nearOutward * offset; }
  double Far(double k) const { return edgeStart + k * pitch + extent - nearOutward * offset; }
  Point At(double alongValue, double across) const {
    return horizontal ? Point{alongValue, across} : Point{across, alongValue};
  }
  Segment Line(double from, double to, double across) const { return {At(from, across), At(to, across)}; }
  Segment Connector(double at, double fromAcross, double toAcross) const {
    return {At(at, fromAcross), At(at, toAcross)};
  }
};

// The two axes of a grid: rows from the top, columns from the left.
std::pair<Axis, Axis> Axes(const GridLayout& g, double xSpace, double ySpace, double offset) {
  const double xl = g.x0 - xSpace / 2 - kOvershoot;
  const double xr = g.x0 + g.xCount * g.xPitch - xSpace / 2 + kOvershoot;
  const double yt = g.y0 + ySpace / 2 + kOvershoot;
  const double yb = g.y0 - g.yCount * g.yPitch + ySpace / 2 - kOvershoot;
  const Axis rows{true, g.yCount, xl, xr, g.y0 + ySpace / 2, -g.yPitch, g.y0, -g.h, +1, offset};
  const Axis columns{false, g.xCount, yt, yb, g.x0 - xSpace / 2, g.xPitch, g.x0, g.w, -1, offset};
  return {rows, columns};
}

// Hor & Ver Lines of one axis: a line on every gap line, or along both edges of every item.
std::vector<Segment> SeparateLines(const Axis& a, bool backAndForth) {
  std::vector<Segment> lines;
  for (int k = 0; k < a.count; ++k) {
    if (backAndForth) {
      lines.push_back(a.Line(a.first, a.second, a.Near(k)));
      lines.push_back(a.Line(a.first, a.second, a.Far(k)));
    } else {
      lines.push_back(a.Line(a.first, a.second, a.Gap(k)));
    }
  }
  if (!backAndForth) lines.push_back(a.Line(a.first, a.second, a.Gap(a.count)));  // whatever the count
  return lines;
}

// Label Lines of one axis, in the order along the path.
std::vector<Segment> SerpentinePath(const Axis& a, bool backAndForth) {
  std::vector<Segment> path;
  const std::size_t items = a.count > 0 ? static_cast<std::size_t>(a.count) : 0;
  path.reserve(backAndForth ? 4 * items : 2 * items + 2);  // at most this many, grown by no doubling
  if (backAndForth) {
    // Forth along each item's near edge, across at the far end, back along its far edge, then over
    // to the next item at the first end.
    for (int k = 0; k < a.count; ++k) {
      if (k > 0) path.push_back(a.Connector(a.first, a.Far(k - 1.0), a.Near(k)));
      path.push_back(a.Line(a.first, a.second, a.Near(k)));
      path.push_back(a.Connector(a.second, a.Near(k), a.Far(k)));
      path.push_back(a.Line(a.second, a.first, a.Far(k)));
    }
    return path;
  }
  // Even lines run from the first end, odd ones back from the second; each connector turns at the
  // end where the line before it stopped. The closing pair follows whatever the count.
  auto lineAndConnector = [&](int k, bool connector) {
    const bool even = k % 2 == 0;
    const double start = even ? a.first : a.second, end = even ? a.second : a.first;
    if (connector) path.push_back(a.Connector(start, a.Gap(k - 1.0), a.Gap(k)));
    path.push_back(a.Line(start, end, a.Gap(k)));
  };
  for (int k = 0; k < a.count; ++k) lineAndConnector(k, k > 0);
  lineAndConnector(a.count, true);
  return path;
}

HostShapePtr Draw(CVGAppPlugin& plugin, const Segment& s) {
  return FindCutLayer(plugin)->CreateLineSegment(s.first.x, s.first.y, s.second.x, s.second.y);
}

// The list is made at its full length at once: a row of 100,000 columns would grow it by
// doubling through fresh memory.
std::vector<HostShapePtr> DrawAll(CVGAppPlugin& plugin, const std::vector<Segment>& path) {
  std::vector<HostShapePtr> shapes;
  shapes.reserve(path.size());
  for (const Segment& s : path) shapes.push_back(Draw(plugin, s));
  return shapes;
}

// More lines than instances a grid may hold are not drawn: a huge count in one direction with no
// cells in the other would otherwise keep the host busy for ever.
bool TooManyLines(const GridLayout& g) {
  return std::max(g.xCount, g.yCount) > kMaxGridInstances;
}

// The grid of both line operations: the lines reach beyond the cells by the overshoot, and the
// Back & Forth lines by the offset, which the gap lines do not use.
GridRequest LineGrid(bool autoFill, double backAndForth, int xCount, double xSpace, int yCount, double ySpace,
                     double outlineOffset) {
  const double offset = backAndForth != 0.0 ? std::abs(outlineOffset) : 0.0;
  return {autoFill, xCount, xSpace, yCount, ySpace, false, offset + kOvershoot};
}

}  // namespace

void GenerateHorVerLines(CVGAppPlugin& plugin, double outlineOffset, bool autoFill, double backAndForth, int xCount,
                         double xSpace, int yCount, double ySpace) {
  const GridRequest request = LineGrid(autoFill, backAndForth, xCount, xSpace, yCount, ySpace, outlineOffset);
  RunPageGrid(plugin, request, [&](const GridLayout& grid) {
    PrepareCutLayer(plugin);
    if (TooManyLines(grid)) return;
    const auto [rows, columns] = Axes(grid, xSpace, ySpace, outlineOffset);
    for (const Axis* axis : {&rows, &columns})
      for (const Segment& line : SeparateLines(*axis, backAndForth != 0.0)) Draw(plugin, line);
  });
}

void GenerateLabelLines(CVGAppPlugin& plugin, double outlineOffset, bool autoFill, double backAndForth, int xCount,
                        double xSpace, int yCount, double ySpace) {
  const GridRequest request = LineGrid(autoFill, backAndForth, xCount, xSpace, yCount, ySpace, outlineOffset);
  RunPageGrid(plugin, request, [&](const GridLayout& grid) {
    PrepareCutLayer(plugin);
    if (TooManyLines(grid)) return;
    const auto [rows, columns] = Axes(grid, xSpace, ySpace, outlineOffset);
    const std::vector<HostShapePtr> rowPath = DrawAll(plugin, SerpentinePath(rows, backAndForth != 0.0));
    const std::vector<HostShapePtr> columnPath = DrawAll(plugin, SerpentinePath(columns, backAndForth != 0.0));
    // A path without segments (Back & Forth with no rows or columns) has nothing to combine.
    for (const auto* path : {&rowPath, &columnPath})
      if (!path->empty()) CombineIntoOnePath(*plugin.application, *path);
  });
}
