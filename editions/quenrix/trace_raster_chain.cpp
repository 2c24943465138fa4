#include "editions/quenrix/trace_raster_chain.h"

#include <array>
#include <cstdlib>

#include "marks/raster_filters.h"

namespace {

constexpr int kSquareSide = 3;
constexpr std::array<std::uint8_t, kSquareSide * kSquareSide> kSquare{1, 1, 1, 1, 1, 1, 1, 1, 1};

}  // namespace

int DilateBitmap3x3(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height) {
  DilateWithElement(source, destination, width, height, kSquare.data(), kSquareSide);
  return 0;
}

int ErodeBitmap3x3(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height) {
  ErodeWithElement(source, destination, width, height, kSquare.data(), kSquareSide);
  return 0;
}

bool ThresholdAndClosingChain(const std::uint8_t* rgb, std::uint8_t* cleaned, std::int32_t width, std::int32_t height,
                              std::uint8_t threshold) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  auto* grey = static_cast<std::uint8_t*>(std::malloc(pixels));
  auto* thresholded = static_cast<std::uint8_t*>(std::malloc(pixels));
  auto* dilated = static_cast<std::uint8_t*>(std::malloc(pixels));
  const bool buffers = grey && thresholded && dilated;
  if (buffers) {
    ConvertRgbToGrey(rgb, grey, pixels);
    ThresholdBitmap(grey, thresholded, width, height, threshold);
    DilateBitmap3x3(thresholded, dilated, width, height);
    ErodeBitmap3x3(dilated, cleaned, width, height);
  }
  std::free(grey);
  std::free(thresholded);
  std::free(dilated);
  return buffers;
}
