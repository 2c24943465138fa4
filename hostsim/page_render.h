#pragma once
// A picture of a page as PNG (cairo): the white page at a fixed resolution with its visible
// layers, drawn as hostsim/page_drawing.h draws them. Outlines are at least one pixel wide so
// hairlines stay visible.
#include <filesystem>
#include <stdexcept>

#include "hostsim/document.h"

namespace hostsim {

inline constexpr double kPngPixelsPerMillimetre = 4.0;

class PageRenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the file whole or not at all (through a temporary file beside it); throws
// PageRenderError naming the file when the picture cannot be made or written.
void WritePagePng(const Page& page, const std::filesystem::path& file,
                  double pixelsPerMillimetre = kPngPixelsPerMillimetre);

}  // namespace hostsim
