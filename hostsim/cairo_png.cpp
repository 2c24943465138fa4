#include "hostsim/cairo_png.h"

#include <unistd.h>

#include "hostsim/page_render.h"

namespace hostsim {

void FailPicture(const std::filesystem::path& file, const std::string& what) {
  throw PageRenderError("cannot write the picture " + file.string() + ": " + what);
}

SurfacePtr NewPictureSurface(int width, int height, const std::filesystem::path& file) {
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    FailPicture(file, cairo_status_to_string(cairo_surface_status(surface.get())));
  return surface;
}

void WritePicture(cairo_surface_t* surface, cairo_t* cr, const std::filesystem::path& file) {
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) FailPicture(file, cairo_status_to_string(cairo_status(cr)));
  cairo_surface_flush(surface);
  std::filesystem::path temporary = file;
  temporary += ".part-" + std::to_string(getpid());
  const cairo_status_t written = cairo_surface_write_to_png(surface, temporary.c_str());
  std::error_code ec;
  if (written != CAIRO_STATUS_SUCCESS) {
    std::filesystem::remove(temporary, ec);
    FailPicture(file, cairo_status_to_string(written));
  }
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    std::filesystem::remove(temporary, ec);
    FailPicture(file, ec.message());
  }
}

}  // namespace hostsim
