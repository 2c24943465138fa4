#pragma once
// A picture of a dialog as it stands (PNG, cairo): its template boxes in dialog units, each
// control drawn by its kind with the text it shows, disabled controls greyed, at a fixed number
// of pixels per dialog unit.
#include <filesystem>

#include "platform/dialog_user.h"

namespace hostsim {

// Pixels per dialog unit, across and down: the 8-point dialog font's base units (6 x 13 pixels)
// over 4 and 8, doubled.
inline constexpr double kDialogPixelsPerUnitX = 3.0;
inline constexpr double kDialogPixelsPerUnitY = 3.25;
// The caption bar above the client area, in pixels.
inline constexpr int kDialogCaptionPixels = 40;

// Writes the file whole or not at all; throws PageRenderError (hostsim/page_render.h).
void WriteDialogPng(const machine::DialogView& dialog, const std::filesystem::path& file);

}  // namespace hostsim
