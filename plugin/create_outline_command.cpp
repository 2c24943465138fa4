#include "plugin/command_handlers.h"
#include "plugin/vgapp_plugin.h"
#include "marks/outline_trace.h"

OutlineBuilder ChooseOutlineBuilder(const CVGAppPlugin& plugin) {
  return plugin.OUTLINE_MODE == 0 ? CreateOutlineByContour : CreateOutlineByTrace;
}

void CreateOutlineByTrace(CVGAppPlugin& plugin, double offset) {
  CreateOutlineByTraceChain(plugin, offset, BlurAndClosingChain);
}

void OnCreateOutline(CVGAppPlugin& plugin) { ChooseOutlineBuilder(plugin)(plugin, plugin.OUTLINE_OFFSET); }
