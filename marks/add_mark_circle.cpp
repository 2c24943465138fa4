// Add Mark Circle: the button face of the chosen layout, the layout's marks, then the Crease and
// Cut layers.
#include "marks/add_mark_circle.h"

#include "marks/circle_marks.h"
#include "marks/plot_layers.h"
#include "plugin/command_bar.h"
#include "plugin/command_handlers.h"
#include "plugin/host_queries.h"
#include "plugin/vgapp_plugin.h"

namespace {

// The button is the one of the edition's command that runs Add Mark Circle. Bar and controls are
// fetched anew for every button, as the user may change the bar at any time.
void ShowLayoutOnButton(CVGAppPlugin& plugin) {
  HostApplication& application = *plugin.application;
  const char16_t* bitmap = MarkCircleBitmap(plugin);
  for (const CommandDescription& command : plugin.edition.commands) {
    if (command.handler != OnAddMarkCircle) continue;
    const LONG button = FindCommandButton(application, plugin.edition, command.identifier);
    if (button == 0 || !bitmap) return;
    const _bstr_t path = application.GetProgramPath() + _bstr_t(bitmap);
    BarControls(application, plugin.edition)->Item(button)->SetIconFromFile(path);
    return;
  }
}

using MarkDrawer = void (*)(CVGAppPlugin& plugin);

MarkDrawer ChooseMarkDrawer(const CVGAppPlugin& plugin) {
  switch (plugin.MARK_POINT_MODE) {
    case 0: return plugin.PAGE_SEG_ENABLE ? DrawSegmentedCircleMarks : DrawCircleMarks;
    case 1: return DrawHalfCircleMarks;
    default: return nullptr;
  }
}

}  // namespace

void OnAddMarkCircle(CVGAppPlugin& plugin) {
  if (!HasActivePage(plugin)) return;
  ShowLayoutOnButton(plugin);
  if (MarkDrawer draw = ChooseMarkDrawer(plugin)) draw(plugin);
  EnsureCreaseLayer(plugin);
  EnsureCutLayer(plugin);
}

const char16_t* MarkCircleBitmap(const CVGAppPlugin& plugin) {
  switch (plugin.MARK_POINT_MODE) {
    case 0: return u"Plugins64\\AddMarkCircle.bmp";
    case 1: return u"Plugins64\\AddMarkCircleHalf.bmp";
    default: return nullptr;
  }
}
