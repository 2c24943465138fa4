#include "hostsim/text_outline.h"

#include <cairo.h>

#include "hostsim/shape.h"
#include "platform/utf8.h"

// Fontconfig keeps what it loads for the life of the process, and some of it where the leak checker
// of sanitizer builds cannot see it; those blocks are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace hostsim {

namespace {
// Glyphs are laid out at this many units per em and scaled back, so hinting-free outlines keep
// their precision.
constexpr double kUnitsPerEm = 1000.0;

void CloseSubPath(std::vector<SubPath>& paths) {
  if (paths.empty() || paths.back().closed) return;
  SubPath& p = paths.back();
  if (p.nodes.size() < 2) {
    paths.pop_back();
    return;
  }
  if (p.nodes.back() == p.nodes.front())
    p.nodes.pop_back();  // the last segment already returns to the first node
  else
    p.segments.push_back({SegmentType::Line, p.nodes.back(), p.nodes.front()});
  p.closed = true;
}
}  // namespace

std::vector<SubPath> GlyphOutlines(const TextGeometry& text) {
  std::vector<SubPath> paths;
  const std::string utf8 = Utf16ToUtf8Lossy(text.text);
  if (utf8.empty()) return paths;

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kUnitsPerEm);
  cairo_move_to(cr, 0, 0);
  cairo_text_path(cr, utf8.c_str());
  cairo_path_t* path = cairo_copy_path(cr);

  // Cairo's y grows downwards; the frame's `up` vector points up.
  auto place = [&](const cairo_path_data_t& p) {
    return text.anchor + (p.point.x / kUnitsPerEm) * text.em + (-p.point.y / kUnitsPerEm) * text.up;
  };
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t* d = &path->data[i];
    switch (d->header.type) {
      case CAIRO_PATH_MOVE_TO:
        CloseSubPath(paths);
        paths.push_back({{place(d[1])}, {}, false});
        break;
      case CAIRO_PATH_LINE_TO: {
        SubPath& p = paths.back();
        const Point to = place(d[1]);
        p.segments.push_back({SegmentType::Line, p.nodes.back(), to});
        p.nodes.push_back(to);
        break;
      }
      case CAIRO_PATH_CURVE_TO: {
        SubPath& p = paths.back();
        p.segments.push_back({SegmentType::Cubic, place(d[1]), place(d[2])});
        p.nodes.push_back(place(d[3]));
        break;
      }
      case CAIRO_PATH_CLOSE_PATH:
        CloseSubPath(paths);
        break;
    }
  }
  CloseSubPath(paths);

  cairo_path_destroy(path);
  cairo_font_options_destroy(options);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return paths;
}

}  // namespace hostsim
