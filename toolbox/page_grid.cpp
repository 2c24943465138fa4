#include "toolbox/page_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "marks/drawing_steps.h"
#include "plugin/host_queries.h"
#include "plugin/vgapp_plugin.h"
#include "toolbox/super_toolbox.h"
#include "toolbox/toolbox_step.h"

namespace {

// Relative slack under which a quotient counts as a whole number: far above the rounding of
// millimetres turned into inches, far below anything a user types.
constexpr double kWholeSlack = 1e-9;

int ClampToInt(double value) {
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// The instances a grid places: a count of 0 or less leaves the selection alone in its place.
long long Instances(const GridLayout& g) {
  if (g.xCount < 1 || g.yCount < 1) return 1;
  return static_cast<long long>(g.xCount) * g.yCount;
}

// Every instance but the first is a copy of each selected shape; the product is kept from
// overflowing by dividing instead.
bool TooManyShapes(const GridLayout& g, long long shapes) {
  const long long instances = Instances(g);
  return instances > 1 && instances > kMaxGridInstances / std::max(shapes, 1LL);
}

// Bounds, within a factor of two, the magnitude of every position and size that the grid and its
// outlines compute: the block's corner, a pitch for each count and one more, the sizes, the
// spaces and the outlines' own lengths. NaN when any of them is.
double Reach(const GridLayout& g, const GridRequest& r) {
  return std::abs(g.x0) + std::abs(g.y0) + (std::abs(static_cast<double>(g.xCount)) + 1) * std::abs(g.xPitch) +
         (std::abs(static_cast<double>(g.yCount)) + 1) * std::abs(g.yPitch) + std::abs(g.w) + std::abs(g.h) +
         std::abs(r.xSpace) + std::abs(r.ySpace) + 2 * r.outlineLengths;
}

}  // namespace

PitchFit FitPitches(double length, double pitch) {
  if (pitch == 0 || !std::isfinite(pitch) || !std::isfinite(length)) return {0, 0};
  const double quotient = length / pitch;  // may overflow: then far beyond any limit
  const double whole = std::round(quotient);
  if (std::abs(quotient - whole) <= kWholeSlack * std::max(1.0, std::abs(quotient)))
    return {ClampToInt(whole), 0.0};
  return {ClampToInt(std::trunc(quotient)), std::fmod(length, pitch)};
}

std::optional<GridLayout> PlanGrid(const PageFrame& page, double w, double h, long long shapes,
                                   const GridRequest& request) {
  GridLayout g{};
  g.w = w;
  g.h = h;
  g.xGap = request.touchingColumns ? 0.0 : request.xSpace;
  g.xPitch = w + g.xGap;
  g.yPitch = h + request.ySpace;
  if (request.autoFill) {
    const double ax = page.width - page.marginLeft - page.marginRight + g.xGap;
    const PitchFit across = FitPitches(ax, g.xPitch);
    g.xCount = across.count;
    g.x0 = page.marginLeft + across.remainder * 0.5;
    const double ay = page.height - page.marginTop - page.marginBottom + request.ySpace;
    const PitchFit down = FitPitches(ay, g.yPitch);
    g.yCount = down.count;
    g.y0 = page.height - page.marginTop - down.remainder * 0.5;
  } else {
    g.xCount = request.xCount;
    g.yCount = request.yCount;
    g.x0 = (page.width - g.xCount * g.xPitch + g.xGap) * 0.5;
    g.y0 = (g.yPitch * g.yCount - request.ySpace) * 0.5 + page.height * 0.5;
  }
  if (TooManyShapes(g, shapes)) return std::nullopt;
  // A length typed beyond the range of doubles, or one that overflows in the sums, would move
  // artwork to NaN and leave a document no reader takes back.
  if (!(Reach(g, request) < std::numeric_limits<double>::max() / 4)) return std::nullopt;
  return g;
}

void RunPageGrid(CVGAppPlugin& plugin, const GridRequest& request,
                 const std::function<void(const GridLayout&)>& outlines) {
  HostApplication& app = *plugin.application;
  const long long shapes = app.GetSelectionRange()->GetShapes()->GetCount();
  if (shapes < 1) return;
  ToolboxStep step(app);
  ReadPageSize(plugin);
  const double w = app.GetSelectionRange()->GetSizeWidth();
  const double h = app.GetSelectionRange()->GetSizeHeight();
  const PageFrame page{plugin.pageWidth, plugin.pageHeight, plugin.marginTop,
                       plugin.marginLeft, plugin.marginRight, plugin.marginBottom};
  const std::optional<GridLayout> grid = PlanGrid(page, w, h, shapes, request);
  if (!grid) {
    step.Finish();
    return;
  }
  if (request.autoFill && g_exFunDlg) {
    g_exFunDlg->xCountEdit.SetInt(grid->xCount);
    g_exFunDlg->yCountEdit.SetInt(grid->yCount);
  }
  app.GetSelectionRange()->SetPositionAt(3, grid->x0, grid->y0);
  HostShapeRangePtr placed = app.GetSelectionRange()->GetShapes()->GetAll();
  // A grid without cells makes no copies, in either direction.
  const bool cells = grid->xCount >= 1 && grid->yCount >= 1;
  if (cells && grid->xCount > 1)
    app.GetSelectionRange()->StepAndRepeat(grid->xCount - 1, grid->xGap, 0.0, 2, 1, 0, 3)->AddToSelection();
  placed->AddToSelection();
  if (cells && grid->yCount > 1) app.GetSelectionRange()->StepAndRepeat(grid->yCount - 1, 0.0, request.ySpace, 0, 1, 2, 3);
  outlines(*grid);
  step.Finish();
}
