#include "plugin/command_handlers.h"
#include "plugin/vgapp_plugin.h"

OutlineBuilder ChooseOutlineBuilder(const CVGAppPlugin& plugin) {
  return plugin.OUTLINE_MODE == 0 ? CreateOutlineByContour : CreateOutlineByTrace;
}

void OnCreateOutline(CVGAppPlugin& plugin) { ChooseOutlineBuilder(plugin)(plugin, plugin.OUTLINE_OFFSET); }
