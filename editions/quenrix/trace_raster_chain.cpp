/*
 * Cleans a grey raster in place. It thresholds into a work buffer, dilates back into the grey
 * raster, erodes into the work buffer and then copies the result over the grey raster. The closing
 * therefore needs just one extra allocation, and the original grey values are lost.
 */
#include "editions/quenrix/trace_raster_chain.h"

#include <algorithm>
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

bool ThresholdAndClosingChain(std::uint8_t* grey, std::int32_t width, std::int32_t height, std::uint8_t threshold) {
  // The product is taken in size_t, so large rasters do not overflow 32-bit arithmetic.
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  auto* work = static_cast<std::uint8_t*>(std::malloc(pixels));
  // When the allocation fails, the grey raster is left untouched.
  if (!work) return false;
  ThresholdBitmap(grey, work, width, height, threshold);
  // The grey buffer can be overwritten here because the thresholded image now lives in work.
  DilateBitmap3x3(work, grey, width, height);
  ErodeBitmap3x3(grey, work, width, height);
  // The eroded result is in work, so it is copied back to keep the chain in place.
  std::copy(work, work + pixels, grey);
  std::free(work);
  return true;
}
