// Add QR Code: the job code beside the marks of the chosen layout; none when there are no marks.
#include "marks/qr_job_code.h"
#include "plugin/command_handlers.h"
#include "plugin/vgapp_plugin.h"

namespace {

using CodeDrawer = void (*)(CVGAppPlugin& plugin);

CodeDrawer ChooseCodeDrawer(const CVGAppPlugin& plugin) {
  switch (plugin.MARK_POINT_MODE) {
    case 0: return plugin.QR_DIAGONAL ? DrawQRCodeDiagonal : DrawQRCode;
    case 1: return DrawQRCode;  // two marks at the top: no bottom-right mark to sit beside
    default: return nullptr;
  }
}

}  // namespace

void OnAddQRCode(CVGAppPlugin& plugin) {
  if (CodeDrawer draw = ChooseCodeDrawer(plugin)) draw(plugin);
}
