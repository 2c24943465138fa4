/*
 * Creates image surfaces and writes them as PNG files. Every cairo or filesystem failure becomes a
 * PageRenderError that names the file. WritePicture streams the PNG bytes into a ReplacementFile,
 * and that file takes the target's place only on Commit.
 */
#include "hostsim/cairo_png.h"

#include "hostsim/page_render.h"
#include "platform/replacement_file.h"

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
  // A drawing error recorded on the context is reported here, so that no picture of a failed
  // drawing is written.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) FailPicture(file, cairo_status_to_string(cairo_status(cr)));
  // Flushes pending drawing into the surface's memory before the PNG encoder reads the pixels.
  cairo_surface_flush(surface);
  try {
    ReplacementFile out(file);
    // The lambda captures nothing, so it converts to cairo's write-function pointer; the closure
    // argument is the ReplacementFile.
    const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
      return static_cast<ReplacementFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                           : CAIRO_STATUS_WRITE_ERROR;
    };
    const cairo_status_t written = cairo_surface_write_to_png_stream(surface, write, &out);
    // A failed write is told by Commit, with the system's reason.
    if (written != CAIRO_STATUS_SUCCESS && written != CAIRO_STATUS_WRITE_ERROR)
      FailPicture(file, cairo_status_to_string(written));
    out.Commit();
  } catch (const std::system_error& e) {
    // A std::system_error from the replacement file is reported with its error code's message.
    FailPicture(file, e.code().message());
  }
}

}  // namespace hostsim
