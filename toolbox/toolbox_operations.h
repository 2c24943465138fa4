#pragma once
// The operations the Vavez Ivavazu's buttons start. Each works on the host's active document
// through the plug-in object as the last command left it; lengths are in inches. Host failures
// raise _com_error; the button handlers catch them.
#include <functional>
#include <string_view>

class CVGAppPlugin;

// Outline type 0: the page grid alone.
void GenerateStepAndRepeat(CVGAppPlugin& plugin, bool autoFill, int xCount, double xSpace, int yCount, double ySpace);
// Outline type 1: a rounded rectangle around every cell, on the cut layer.
void GenerateRectangle(CVGAppPlugin& plugin, double outlineOffset, double roundedRadius, bool autoFill, int xCount,
                       double xSpace, int yCount, double ySpace);
// Outline types 2 and 3: cut lines along the grid.
void GenerateHorVerLines(CVGAppPlugin& plugin, double outlineOffset, bool autoFill, double backAndForth, int xCount,
                         double xSpace, int yCount, double ySpace);
void GenerateLabelLines(CVGAppPlugin& plugin, double outlineOffset, bool autoFill, double backAndForth, int xCount,
                        double xSpace, int yCount, double ySpace);
// Outline type 4: an ellipse in every cell, on the cut layer.
void GenerateEllipse(CVGAppPlugin& plugin, double outlineOffset, bool autoFill, int xCount, double xSpace, int yCount,
                     double ySpace);
// Outline type 5: touching columns and one closed chain of half-ellipses per row, on the cut layer.
void GenerateMobiusStrip(CVGAppPlugin& plugin, bool autoFill, int xCount, int yCount, double ySpace);

// The extra functions.
void TableToLabelLines(CVGAppPlugin& plugin);
void SplitAndRemoveDuplicates(CVGAppPlugin& plugin);
void ReconnectCreaseAndCut(CVGAppPlugin& plugin);

// Runs a button's operation: a host failure (or any other error) ends it there and goes no
// further, so the handler returns normally and the dialog stays usable. Running out of memory,
// in the plug-in or in the host, is told to the debugger under `what`, so that whoever watches
// the plug-in learns that the document holds only part of the result.
void RunToolboxOperation(CVGAppPlugin& plugin, std::u16string_view what, const std::function<void()>& operation);
