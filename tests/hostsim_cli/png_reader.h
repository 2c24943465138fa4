/*
 * Loads a PNG file into a cairo image surface and reads single pixels back as 8-bit red, green and
 * blue for test checks. The surface is owned by a unique_ptr that destroys it with
 * cairo_surface_destroy. A file that fails to load still yields a surface in an error state, so
 * ok() is false, width() and height() give 0, and every At() call returns the out-of-range value.
 */
#pragma once
// A PNG file read back with cairo, for checking pixels.
#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>

struct Rgb8 {
  int r, g, b;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Rgb8& c) {
    return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};

class PngImage {
 public:
  explicit PngImage(const std::filesystem::path& file)
      : surface_(cairo_image_surface_create_from_png(file.c_str()), cairo_surface_destroy) {}
  bool ok() const { return cairo_surface_status(surface_.get()) == CAIRO_STATUS_SUCCESS; }
  int width() const { return ok() ? cairo_image_surface_get_width(surface_.get()) : 0; }
  int height() const { return ok() ? cairo_image_surface_get_height(surface_.get()) : 0; }
  // Opaque pictures only (the page is painted white first); outside the picture: -1s.
  Rgb8 At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width() || y >= height()) return {-1, -1, -1};
    const unsigned char* row = cairo_image_surface_get_data(surface_.get()) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface_.get());
    std::uint32_t pixel;
    // cairo stores each pixel as a native-endian 32-bit word with red in bits 16 to 23; memcpy
    // reads it without assuming the row is aligned, and the alpha byte is ignored.
    std::memcpy(&pixel, row + 4 * x, 4);
    return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
            static_cast<int>(pixel & 0xFF)};
  }

 private:
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface_;
};
