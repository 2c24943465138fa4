/*
 * Keeps a single Super Toolbox dialog in g_exFunDlg, created on first use and then reused. Every
 * call binds it to the calling plug-in, passes on that plug-in's language and counts the showing.
 * CloseSuperToolbox drops the dialog only for the plug-in it is bound to.
 */
#include "plugin/super_toolbox.h"

#include <cstring>

#include "platform/winuser.h"
#include "plugin/vgapp_plugin.h"

std::unique_ptr<ExFunDlg> g_exFunDlg;

ExFunDlg::ExFunDlg() { window = RECT{0, 0, kWidth, kHeight}; }

void ExFunDlg::SetLanguage(const char* code) {
  // An unchanged code returns early; a changed one is stored, but texts are shown again only for
  // "EN" or "CN".
  if (std::strncmp(code, language, sizeof language) == 0) return;
  std::strncpy(language, code, sizeof language - 1);
  language[sizeof language - 1] = '\0';
  if (std::strcmp(language, "EN") == 0 || std::strcmp(language, "CN") == 0) ShowLanguageTexts();
}

POINT SuperToolboxPosition(int screenWidth, int screenHeight, LONG width, LONG height) {
  // For a 1920x1080 screen and a 400x300 dialog: x = 1520*3/4 = 1140, y = 390.
  return POINT{(screenWidth - width) * 3 / 4, (screenHeight - height) / 2};
}

void OnSuperToolbox(CVGAppPlugin& plugin) {
  if (!g_exFunDlg) {
    auto dialog = std::make_unique<ExFunDlg>();
    // Runs before the size is read, so the rectangle it leaves is the one that gets placed.
    dialog->OnInitDialog();
    const LONG width = dialog->window.right - dialog->window.left;
    const LONG height = dialog->window.bottom - dialog->window.top;
    const POINT at =
        SuperToolboxPosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), width, height);
    dialog->window = RECT{at.x, at.y, at.x + width, at.y + height};
    dialog->topmost = true;
    dialog->visible = true;
    g_exFunDlg = std::move(dialog);
  }
  g_exFunDlg->plugin = &plugin;
  g_exFunDlg->SetLanguage(plugin.LANGUAGE);
  g_exFunDlg->visible = true;
  ++g_exFunDlg->shown;
}

void CloseSuperToolbox(CVGAppPlugin& plugin) {
  if (g_exFunDlg && g_exFunDlg->plugin == &plugin) g_exFunDlg.reset();
}
