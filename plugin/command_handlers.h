#pragma once
// The bodies of the commands, as the dispatch calls them (settings already reloaded where
// the command table says so).
#include "marks/outline_trace.h"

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

// The two ways of Create Outline; offset in inches, its sign choosing the direction. The trace
// here cleans pictures with the first edition's chain.
void CreateOutlineByContour(CVGAppPlugin& plugin, double offset);
void CreateOutlineByTrace(CVGAppPlugin& plugin, double offset);

// Create Outline at OUTLINE_OFFSET: OUTLINE_MODE 0 by the host's contour, any other value by
// tracing, pictures cleaned with the edition's chain.
void CreateOutlineWithChain(CVGAppPlugin& plugin, TraceRasterChain chain);
