#include "marks/raster_filters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kWindowReach = 2;  // the 5 x 5 window of the threshold and the closing
constexpr int kBlurReach = kGaussianKernelSide / 2;
constexpr int kElementSide = 2 * kWindowReach + 1;

std::size_t Index(std::int32_t x, std::int32_t y, std::int32_t width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// Sets `hit` where any element cell's pixel equals `match`, `miss` elsewhere; the window is cut to
// the raster.
void MatchWithElement(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                      std::int32_t height, const std::uint8_t* cells, int side, std::uint8_t match,
                      std::uint8_t hit, std::uint8_t miss) {
  const int reach = side / 2;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      bool found = false;
      for (int r = 0; r < side && !found; ++r) {
        const std::int32_t sy = y + r - reach;
        if (sy < 0 || sy >= height) continue;
        for (int c = 0; c < side; ++c) {
          const std::int32_t sx = x + c - reach;
          if (sx < 0 || sx >= width || !cells[r * side + c]) continue;
          if (source[Index(sx, sy, width)] == match) {
            found = true;
            break;
          }
        }
      }
      destination[Index(x, y, width)] = found ? hit : miss;
    }
  }
}

// The 5 x 5 element, all cells set, in memory of its own as the filters have always built it.
int WithFullElement(void (*apply)(const std::uint8_t*, std::uint8_t*, std::int32_t, std::int32_t,
                                  const std::uint8_t*, int),
                    const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height) {
  auto* cells = static_cast<std::uint8_t*>(std::malloc(kElementSide * kElementSide));
  if (!cells) return -1;
  std::fill(cells, cells + kElementSide * kElementSide, std::uint8_t{1});
  apply(source, destination, width, height, cells, kElementSide);
  std::free(cells);
  return 0;
}

}  // namespace

void ConvertRgbToGrey(const std::uint8_t* rgb, std::uint8_t* grey, std::size_t pixels) {
  for (std::size_t i = 0; i < pixels; ++i) {
    const std::uint32_t r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    grey[i] = static_cast<std::uint8_t>((r * 19595u + g * 38469u + b * 7472u) >> 16);
  }
}

double* MakeGaussianKernel() {
  auto* kernel = static_cast<double*>(std::malloc(sizeof(double) * kGaussianKernelSize));
  if (!kernel) return nullptr;
  double sum = 0;
  for (int r = 0; r < kGaussianKernelSide; ++r) {
    for (int c = 0; c < kGaussianKernelSide; ++c) {
      const int dr = r - kBlurReach, dc = c - kBlurReach;
      const double w = std::exp(-static_cast<double>(dr * dr + dc * dc) * 0.5);
      kernel[r * kGaussianKernelSide + c] = w;
      sum += w;
    }
  }
  for (int i = 0; i < kGaussianKernelSize; ++i) kernel[i] /= sum;
  return kernel;
}

void BlurBitmap(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height,
                const double* kernel) {
  std::copy(source, source + static_cast<std::size_t>(width) * static_cast<std::size_t>(height), destination);
  if (width < kGaussianKernelSide || height < kGaussianKernelSide) return;
  for (std::int32_t y = kBlurReach; y <= height - kBlurReach - 1; ++y) {
    for (std::int32_t x = kBlurReach; x <= width - kBlurReach - 1; ++x) {
      // Rows of the window top to bottom, each left to right: the one order of the 225 products,
      // so every build rounds the same way.
      double sum = 0;
      for (int r = 0; r < kGaussianKernelSide; ++r) {
        const std::uint8_t* row = source + Index(x - kBlurReach, y + r - kBlurReach, width);
        const double* weights = kernel + r * kGaussianKernelSide;
        for (int c = 0; c < kGaussianKernelSide; ++c) sum += static_cast<double>(row[c]) * weights[c];
      }
      destination[Index(x, y, width)] = static_cast<std::uint8_t>(static_cast<int>(sum));
    }
  }
}

int ThresholdBitmap(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height,
                    std::uint8_t threshold) {
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t top = std::max(0, y - kWindowReach), bottom = std::min(height - 1, y + kWindowReach);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t left = std::max(0, x - kWindowReach), right = std::min(width - 1, x + kWindowReach);
      std::uint32_t sum = 0, count = 0;
      for (std::int32_t sy = top; sy <= bottom; ++sy)
        for (std::int32_t sx = left; sx <= right; ++sx) {
          sum += source[Index(sx, sy, width)];
          ++count;
        }
      const std::uint32_t mean = sum / count;
      // Unsigned on purpose: a mean below the threshold wraps to a huge value and gives 0.
      const std::uint32_t floor = mean - std::uint32_t{threshold};
      destination[Index(x, y, width)] = floor < source[Index(x, y, width)] ? 255 : 0;
    }
  }
  return 0;
}

void DilateWithElement(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                       std::int32_t height, const std::uint8_t* cells, int side) {
  MatchWithElement(source, destination, width, height, cells, side, 255, 255, 0);
}

void ErodeWithElement(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                      std::int32_t height, const std::uint8_t* cells, int side) {
  MatchWithElement(source, destination, width, height, cells, side, 0, 0, 255);
}

int DilateBitmap(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height) {
  return WithFullElement(DilateWithElement, source, destination, width, height);
}

int ErodeBitmap(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height) {
  return WithFullElement(ErodeWithElement, source, destination, width, height);
}
