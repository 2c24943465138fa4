#pragma once
// The bodies of the commands, as the dispatch calls them (settings already reloaded where
// the command table says so).
class CVGAppPlugin;

void OnAddMarkCircle(CVGAppPlugin& plugin);
void OnAddQRCode(CVGAppPlugin& plugin);
void OnSavePltFile(CVGAppPlugin& plugin);
void OnConfigArgs(CVGAppPlugin& plugin);
void OnCreateOutline(CVGAppPlugin& plugin);
void OnSavePdfFile(CVGAppPlugin& plugin);
void OnSetPrintOut(CVGAppPlugin& plugin);
void OnSendExtra(CVGAppPlugin& plugin);
void OnAboutPlugin(CVGAppPlugin& plugin);
void OnSuperToolbox(CVGAppPlugin& plugin);

// The two ways of Create Outline; offset in inches, its sign choosing the direction.
void CreateOutlineByContour(CVGAppPlugin& plugin, double offset);
void CreateOutlineByTrace(CVGAppPlugin& plugin, double offset);

using OutlineBuilder = void (*)(CVGAppPlugin& plugin, double offset);
// OUTLINE_MODE 0 outlines by the host's contour, any other value by tracing.
OutlineBuilder ChooseOutlineBuilder(const CVGAppPlugin& plugin);
