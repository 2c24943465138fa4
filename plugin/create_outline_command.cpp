/*
 * Picks how Create Outline runs: by the host's contour, or by tracing with a given raster chain,
 * where BlurAndClosingChain is the default.
 */
#include "plugin/command_handlers.h"
#include "plugin/vgapp_plugin.h"
#include "marks/outline_trace.h"

void CreateOutlineByTrace(CVGAppPlugin& plugin, double offset) {
  CreateOutlineByTraceChain(plugin, offset, BlurAndClosingChain);
}

void CreateOutlineWithChain(CVGAppPlugin& plugin, TraceRasterChain chain) {
  // Only 0 selects the contour; OUTLINE_MODE 2, for example, traces.
  if (plugin.OUTLINE_MODE == 0)
    CreateOutlineByContour(plugin, plugin.OUTLINE_OFFSET);
  else
    CreateOutlineByTraceChain(plugin, plugin.OUTLINE_OFFSET, chain);
}

void OnCreateOutline(CVGAppPlugin& plugin) { CreateOutlineWithChain(plugin, BlurAndClosingChain); }
