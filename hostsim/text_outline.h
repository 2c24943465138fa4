#pragma once
// Glyph outlines of texts, for converting a text to curves.
#include <string>
#include <vector>

#include "hostsim/curve.h"

namespace hostsim {

struct TextGeometry;

// The text's glyphs as closed sub-paths in page coordinates, laid out in the text's frame. Every
// font is drawn as the machine's monospaced font (DejaVu Sans Mono through fontconfig), which stands
// in for the plug-ins' "Consolas"; one em is the size in points.
std::vector<SubPath> GlyphOutlines(const TextGeometry& text);

}  // namespace hostsim
