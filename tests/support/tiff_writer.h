#pragma once
// A small TIFF of the tests' own making, in whatever layout a reader must cope
// with: 8-bit grey or RGB, any orientation tag, strips of any height or 16 x 16
// tiles. The caller gives each stored pixel's samples by stored row and column.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

struct TestTiffLayout {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint16_t samples = 3;  // 1 grey, 3 RGB
  std::uint16_t orientation = 1;
  std::uint32_t rowsPerStrip = 0;  // 0: 16 x 16 tiles
};

using TestTiffPixel = std::function<void(std::uint32_t row, std::uint32_t column, std::uint8_t* samples)>;

inline void WriteTestTiff(const std::filesystem::path& file, const TestTiffLayout& layout,
                          const TestTiffPixel& pixel) {
  TIFF* t = TIFFOpen(file.c_str(), "w");
  ASSERT_NE(t, nullptr);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, layout.width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, layout.height);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, layout.samples);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_ORIENTATION, layout.orientation);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, layout.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  const std::uint32_t n = layout.samples;
  if (layout.rowsPerStrip == 0) {
    constexpr std::uint32_t kTile = 16;
    TIFFSetField(t, TIFFTAG_TILEWIDTH, kTile);
    TIFFSetField(t, TIFFTAG_TILELENGTH, kTile);
    std::vector<std::uint8_t> tile(kTile * kTile * n);
    for (std::uint32_t top = 0; top < layout.height; top += kTile)
      for (std::uint32_t left = 0; left < layout.width; left += kTile) {
        for (std::uint32_t i = 0; i < kTile * kTile; ++i)
          pixel(top + i / kTile, left + i % kTile, &tile[n * i]);
        TIFFWriteTile(t, tile.data(), left, top, 0, 0);
      }
  } else {
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, layout.rowsPerStrip);
    std::vector<std::uint8_t> row(layout.width * n);
    for (std::uint32_t r = 0; r < layout.height; ++r) {
      for (std::uint32_t c = 0; c < layout.width; ++c) pixel(r, c, &row[n * c]);
      TIFFWriteScanline(t, row.data(), r, 0);
    }
  }
  TIFFClose(t);
}
