#pragma once
// Rasters of the simulated host's pictures, and the image files they come from and go to: PNG
// through cairo, TIFF through libtiff.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace hostsim {

// Straight (not premultiplied) RGBA, 4 bytes a pixel, row-major with the top row first.
struct Raster {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;
  // Pixels per inch from the file's resolution tags; 0 when it has none.
  double dpiX = 0;
  double dpiY = 0;

  Raster() = default;
  Raster(std::int32_t w, std::int32_t h);
  std::uint8_t* Pixel(std::int32_t x, std::int32_t y) {
    return rgba.data() + 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
  }
  const std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const {
    return rgba.data() + 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
  }
};

class RasterFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rasters larger than this many pixels are refused: 32-bit sizes in the libraries stop near it.
inline constexpr std::uint64_t kMaxRasterPixels = 256ull * 1024 * 1024;

// A PNG or a TIFF (told apart by their first bytes). A TIFF's Orientation tag is honoured, the
// transposing ones (5 to 8) included, so the raster is the picture as it is meant to be seen.
Raster ReadRasterFile(const std::filesystem::path& file);

// Fills `rgb` (3 bytes a pixel) with row y of the picture.
using RgbRowSource = std::function<void(std::uint32_t y, std::uint8_t* rgb)>;

// An 8-bit RGB TIFF, Orientation 1, with the given resolution, written whole or not at all. The
// rows are asked for one at a time, top first, so the picture need not be held in a Raster.
void WriteTiffRgb(std::int32_t width, std::int32_t height, const RgbRowSource& rows, const std::filesystem::path& file,
                  double dpi);
void WriteTiffRgb(const Raster& raster, const std::filesystem::path& file, double dpi);

}  // namespace hostsim
