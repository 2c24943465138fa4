#include "toolbox/super_toolbox.h"

#include "platform/winuser.h"
#include "plugin/vgapp_plugin.h"
#include "toolbox/resource.h"

std::unique_ptr<ExFunDlg> g_exFunDlg;

POINT SuperToolboxPosition(int screenWidth, int screenHeight, LONG width, LONG height) {
  return POINT{(screenWidth - width) * 3 / 4, (screenHeight - height) / 2};
}

namespace {

// The plug-in module's resources are the framework's for the creation, then the old ones again.
class ModuleResources {
 public:
  ModuleResources() : previous_(AfxGetResourceHandle()) { AfxSetResourceHandle(ToolboxResourceModule()); }
  ~ModuleResources() { AfxSetResourceHandle(previous_); }
  ModuleResources(const ModuleResources&) = delete;
  ModuleResources& operator=(const ModuleResources&) = delete;

 private:
  HINSTANCE previous_;
};

// Null when the window cannot be made: no pointer is left for later commands to use.
std::unique_ptr<ExFunDlg> CreateToolbox() {
  ModuleResources resources;
  auto dialog = std::make_unique<ExFunDlg>();
  if (!dialog->Create(IDD_SUPER_TOOLBOX, nullptr)) return nullptr;
  RECT rect{};
  dialog->GetWindowRect(&rect);
  const POINT at = SuperToolboxPosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                        rect.right - rect.left, rect.bottom - rect.top);
  dialog->SetWindowPos(HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  return dialog;
}

}  // namespace

void OnSuperToolbox(CVGAppPlugin& plugin) {
  if (!g_exFunDlg) {
    g_exFunDlg = CreateToolbox();
    if (!g_exFunDlg) return;
  }
  g_exFunDlg->plugin = &plugin;
  g_exFunDlg->SetLanguage(plugin.LANGUAGE);
  g_exFunDlg->ShowWindow(SW_SHOWNORMAL);
}

void CloseSuperToolbox(CVGAppPlugin& plugin) {
  if (g_exFunDlg && g_exFunDlg->plugin == &plugin) g_exFunDlg.reset();
}
