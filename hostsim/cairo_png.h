#pragma once
// What the PNG pictures share: cairo objects owned by smart pointers, and a surface written to a
// file whole or not at all.
#include <cairo.h>

#include <filesystem>
#include <memory>
#include <string>

namespace hostsim {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Throws PageRenderError naming the file.
[[noreturn]] void FailPicture(const std::filesystem::path& file, const std::string& what);
// An RGB image surface of that size; fails as FailPicture does.
SurfacePtr NewPictureSurface(int width, int height, const std::filesystem::path& file);
// Checks the drawing and writes the surface whole or not at all (platform/replacement_file.h).
void WritePicture(cairo_surface_t* surface, cairo_t* cr, const std::filesystem::path& file);

}  // namespace hostsim
