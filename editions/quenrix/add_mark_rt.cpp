#include "editions/quenrix/add_mark_rt.h"

#include "marks/plot_layers.h"

// The marks themselves are drawn by the right-angle mark layout, which is not built yet.
void DrawRightAngleMarks(CVGAppPlugin&) {}

void OnAddMarkRt(CVGAppPlugin& plugin) {
  DrawRightAngleMarks(plugin);
  EnsureCreaseLayer(plugin);
  EnsureCutLayer(plugin);
}
