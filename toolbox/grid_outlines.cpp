// The Generate operations that draw one shape per grid cell, and the grid on its own.
#include <cmath>

#include "plugin/vgapp_plugin.h"
#include "marks/cut_layer.h"
#include "toolbox/page_grid.h"
#include "toolbox/toolbox_operations.h"

namespace {

// Every cell, rows from the top and within a row columns from the left.
template <class F>
void ForEachCell(const GridLayout& grid, F draw) {
  // Rows are outer and columns inner. A count of 0 or less in either direction draws nothing.
  for (int j = 0; j < grid.yCount; ++j)
    for (int i = 0; i < grid.xCount; ++i) draw(grid.CellLeft(i), grid.CellTop(j));
}

}  // namespace

void GenerateStepAndRepeat(CVGAppPlugin& plugin, bool autoFill, int xCount, double xSpace, int yCount,
                           double ySpace) {
  // Step & Repeat only has RunPageGrid lay out the grid. Its drawing callback is empty, so it
  // neither prepares the cut layer nor draws.
  RunPageGrid(plugin, {autoFill, xCount, xSpace, yCount, ySpace}, [](const GridLayout&) {});
}

void GenerateRectangle(CVGAppPlugin& plugin, double outlineOffset, double roundedRadius, bool autoFill, int xCount,
                       double xSpace, int yCount, double ySpace) {
  // The last value is the absolute offset plus the absolute radius, so signs do not change what is
  // asked.
  const GridRequest request{autoFill, xCount, xSpace, yCount, ySpace, false,
                            std::abs(outlineOffset) + std::abs(roundedRadius)};
  RunPageGrid(plugin, request, [&](const GridLayout& grid) {
    PrepareCutLayer(plugin);
    const double d = outlineOffset, r = roundedRadius;
    ForEachCell(grid, [&](double left, double top) {
      // The cell is grown by d on every side. For a cell with left 1, top 5, w 2, h 3 and d 0.1,
      // the call gets 0.9, 1.9, 2.2 and 3.2, with all four corner radii r.
      FindCutLayer(plugin)->CreateRoundedRectangle(left - d, top - grid.h - d, grid.w + 2 * d, grid.h + 2 * d, r, r,
                                                   r, r);
    });
  });
}

void GenerateEllipse(CVGAppPlugin& plugin, double outlineOffset, bool autoFill, int xCount, double xSpace, int yCount,
                     double ySpace) {
  const GridRequest request{autoFill, xCount, xSpace, yCount, ySpace, false, std::abs(outlineOffset)};
  RunPageGrid(plugin, request, [&](const GridLayout& grid) {
    PrepareCutLayer(plugin);
    const double d = outlineOffset;
    ForEachCell(grid, [&](double left, double top) {
      // The ellipse is centred on the cell's centre, its radii are half the cell plus d, and it
      // spans the whole 0 to 360 arc. For w 2, h 3 and d 0.1, the radii are 1.1 and 1.6.
      FindCutLayer(plugin)->CreateEllipse(left + grid.w / 2, top - grid.h / 2, grid.w / 2 + d, grid.h / 2 + d, 0.0,
                                          360.0, VARIANT_FALSE);
    });
  });
}
