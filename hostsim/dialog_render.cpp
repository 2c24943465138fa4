/*
 * Draws a dialog view with cairo and writes it as a picture file. WriteDialogPng sizes the surface
 * from the dialog's box in dialog units plus the caption bar, paints the background and caption,
 * then hands each control to DrawControl. DrawControl turns the control's box into pixels with
 * ToPixels and draws it by kind using Frame and Text. The font face and size are set on the
 * context before any text is drawn, so every Text call measures and draws with them. Colours are
 * grey levels from 0 (black) to 1 (white).
 */
#include "hostsim/dialog_render.h"

#include <string>

#include "hostsim/cairo_png.h"
#include "platform/utf8.h"

namespace hostsim {

namespace {

// One font with Latin and Chinese glyphs, so both languages show.
constexpr const char* kFont = "WenQuanYi Micro Hei";
constexpr double kFontPixels = 17;

struct Rect {
  double x, y, w, h;
};

// Control boxes are measured from the client area, so y is shifted down past the caption bar: a
// box at (10, 20) units starts at (30, 40 + 65 = 105) pixels.
Rect ToPixels(const DialogUnitBox& box) {
  return {box.x * kDialogPixelsPerUnitX, kDialogCaptionPixels + box.y * kDialogPixelsPerUnitY,
          box.cx * kDialogPixelsPerUnitX, box.cy * kDialogPixelsPerUnitY};
}

void Colour(cairo_t* cr, double grey) { cairo_set_source_rgb(cr, grey, grey, grey); }

void Frame(cairo_t* cr, const Rect& r, double grey, double fill = -1) {
  // The half-pixel offset centres the 1-pixel line on pixel centres, and the width and height
  // shrink by 1 so the stroke stays inside r. A negative fill means no fill.
  cairo_rectangle(cr, r.x + 0.5, r.y + 0.5, r.w - 1, r.h - 1);
  if (fill >= 0) {
    Colour(cr, fill);
    // The path is kept so the stroke below can follow the same rectangle.
    cairo_fill_preserve(cr);
  }
  Colour(cr, grey);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

// The text with its left end at x and its middle at y (centred on x when centred is set).
void Text(cairo_t* cr, const std::u16string& text, double x, double y, bool enabled, bool centred = false) {
  const std::string utf8 = Utf16ToUtf8Lossy(text);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  const double left = centred ? x - extents.x_advance / 2 : x;
  // y_bearing is the ink's top relative to the baseline, which is negative for ink above it. With
  // y = 20, y_bearing = -12 and height = 14, the baseline is 20 + 12 - 7 = 25, so the ink spans 13
  // to 27 and its middle lies at 20.
  cairo_move_to(cr, left, y - extents.y_bearing - extents.height / 2);
  Colour(cr, enabled ? 0.0 : 0.55);
  cairo_show_text(cr, utf8.c_str());
}

void DrawControl(cairo_t* cr, const machine::ControlView& c) {
  if (!c.visible) return;
  const Rect r = ToPixels(c.box);
  const double middle = r.y + r.h / 2;
  switch (c.kind) {
    case ControlKind::GroupBox: {
      // The frame starts 8 pixels down so that the caption text, centred at r.y + 9, straddles its
      // top edge.
      Frame(cr, {r.x, r.y + 8, r.w, r.h - 8}, 0.6);
      const std::string utf8 = Utf16ToUtf8Lossy(c.shown);
      cairo_text_extents_t extents;
      cairo_text_extents(cr, utf8.c_str(), &extents);
      // The caption's background is painted over the frame line so the line does not run through
      // the text.
      Colour(cr, 0.94);
      cairo_rectangle(cr, r.x + 8, r.y, extents.x_advance + 8, 18);
      cairo_fill(cr);
      Text(cr, c.shown, r.x + 12, r.y + 9, c.enabled);
      break;
    }
    case ControlKind::Label:
      Text(cr, c.shown, r.x, r.y + 10, c.enabled);
      break;
    case ControlKind::Edit:
      Frame(cr, r, 0.45, c.enabled ? 1.0 : 0.94);
      Text(cr, c.text, r.x + 6, middle, c.enabled);
      break;
    case ControlKind::DropDownList: {
      // The closed list: one line high, the current item and the arrow.
      const Rect line{r.x, r.y, r.w, 14 * kDialogPixelsPerUnitY};
      Frame(cr, line, 0.45, 1.0);
      const double arrowX = line.x + line.w - 24, arrowY = line.y + line.h / 2;
      cairo_move_to(cr, arrowX, arrowY - 4);
      cairo_line_to(cr, arrowX + 12, arrowY - 4);
      cairo_line_to(cr, arrowX + 6, arrowY + 4);
      cairo_close_path(cr);
      Colour(cr, 0.2);
      cairo_fill(cr);
      // A current index of -1 or one past the items draws the box with no text.
      if (c.current >= 0 && static_cast<std::size_t>(c.current) < c.items.size())
        Text(cr, c.items[static_cast<std::size_t>(c.current)], line.x + 6, arrowY, c.enabled);
      break;
    }
    case ControlKind::CheckBox: {
      const Rect box{r.x, middle - 8, 16, 16};
      Frame(cr, box, 0.3, c.enabled ? 1.0 : 0.94);
      if (c.checked) {
        cairo_move_to(cr, box.x + 3, box.y + 8);
        cairo_line_to(cr, box.x + 7, box.y + 12);
        cairo_line_to(cr, box.x + 13, box.y + 4);
        Colour(cr, c.enabled ? 0.0 : 0.55);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
      }
      Text(cr, c.shown, r.x + 22, middle, c.enabled);
      break;
    }
    case ControlKind::PushButton:
      Frame(cr, r, 0.4, 0.88);
      Text(cr, c.shown, r.x + r.w / 2, middle, c.enabled, true);
      break;
  }
}

}  // namespace

void WriteDialogPng(const machine::DialogView& dialog, const std::filesystem::path& file) {
  // Sizes are truncated to whole pixels.
  const int width = static_cast<int>(dialog.box.cx * kDialogPixelsPerUnitX);
  const int height = kDialogCaptionPixels + static_cast<int>(dialog.box.cy * kDialogPixelsPerUnitY);
  SurfacePtr surface = NewPictureSurface(width, height, file);
  ContextPtr owner(cairo_create(surface.get()));
  cairo_t* cr = owner.get();
  Colour(cr, 0.94);
  cairo_paint(cr);
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontPixels);
  // The caption bar.
  cairo_set_source_rgb(cr, 0.8, 0.87, 0.97);
  cairo_rectangle(cr, 0, 0, width, kDialogCaptionPixels);
  cairo_fill(cr);
  Text(cr, dialog.caption, 12, kDialogCaptionPixels / 2.0, true);
  Text(cr, u"\u2715", width - 24, kDialogCaptionPixels / 2.0, true, true);  // the close box
  for (const auto& control : dialog.controls) DrawControl(cr, control);
  WritePicture(surface.get(), cr, file);
}

}  // namespace hostsim
