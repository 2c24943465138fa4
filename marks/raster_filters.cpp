#include "marks/raster_filters.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int kWindowReach = 2;  // the 5 x 5 window of the threshold and the closing
constexpr int kBlurReach = kGaussianKernelSide / 2;
constexpr int kElementSide = 2 * kWindowReach + 1;

std::size_t Index(std::int32_t x, std::int32_t y, std::int32_t width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// The blur goes down strips of output columns; each strip keeps its window's 15 source rows as
// doubles in a ring, so that a source byte is converted once per strip instead of 225 times.
// Blocks of 16 pixels are summed side by side in vectors, each lane a pixel of its own.
constexpr int kBlurBlock = 16;
constexpr int kBlurStrip = 8 * kBlurBlock;
constexpr int kBlurSpan = kBlurStrip + 2 * kBlurReach;
// The blur's threads at most, the caller's included: a picture need not take every core of a big machine.
constexpr unsigned kMostBlurThreads = 8;

using BlurWindow = std::array<const double*, kGaussianKernelSide>;  // rows top to bottom, from the strip's left reach

class BlurStrip {
 public:
  BlurStrip(const std::uint8_t* source, std::int32_t width, std::int32_t left, int columns)
      : source_(source), width_(width), left_(left - kBlurReach), span_(columns + 2 * kBlurReach) {
    for (std::int32_t y = 0; y < 2 * kBlurReach; ++y) Load(y);
  }

  // The window of output row y: source rows y - 7 to y + 7, the last one read now.
  BlurWindow Advance(std::int32_t y) {
    Load(y + kBlurReach);
    BlurWindow window;
    for (int r = 0; r < kGaussianKernelSide; ++r) window[r] = rows_[(y - kBlurReach + r) % kGaussianKernelSide].data();
    return window;
  }

 private:
  void Load(std::int32_t y) {
    const std::uint8_t* from = source_ + Index(left_, y, width_);
    double* to = rows_[y % kGaussianKernelSide].data();
    for (int i = 0; i < span_; ++i) to[i] = from[i];
  }

  const std::uint8_t* source_;
  std::int32_t width_;
  std::int32_t left_;
  int span_;
  // Zeroed: a strip's last block sums lanes past its columns, whose results are dropped.
  std::array<std::array<double, kBlurSpan>, kGaussianKernelSide> rows_{};
};

// A vector of `Lanes` doubles.
template <int Lanes>
struct BlurLanes;
template <>
struct BlurLanes<2> {
  using Vector = double __attribute__((vector_size(2 * sizeof(double))));
};
template <>
struct BlurLanes<4> {
  using Vector = double __attribute__((vector_size(4 * sizeof(double))));
};

// The `count` pixels from column `first` of the strip (at most one block), in vectors of `Lanes`
// doubles. Each pixel's sum takes the 225 products in one order, the window's rows top to bottom
// and each left to right, starting from 0: a pixel rounds the same way in whichever block,
// strip and vector width it falls.
template <int Lanes>
[[gnu::always_inline]] inline void SumBlurBlock(const BlurWindow& window, const double* kernel, int first, int count,
                                                std::uint8_t* out) {
  using Vector = typename BlurLanes<Lanes>::Vector;
  constexpr int kVectors = kBlurBlock / Lanes;  // enough independent sums to hide the adder's latency
  Vector sums[kVectors] = {};
  for (int r = 0; r < kGaussianKernelSide; ++r) {
    const double* weights = kernel + r * kGaussianKernelSide;
    for (int c = 0; c < kGaussianKernelSide; ++c) {
      Vector weight;
      for (int lane = 0; lane < Lanes; ++lane) weight[lane] = weights[c];
      const double* pixels = window[r] + first + c;
      for (int v = 0; v < kVectors; ++v) {
        Vector lanes;
        std::memcpy(&lanes, pixels + v * Lanes, sizeof lanes);
        sums[v] += lanes * weight;
      }
    }
  }
  double pixelSums[kBlurBlock];
  std::memcpy(pixelSums, sums, sizeof pixelSums);
  for (int i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(static_cast<int>(pixelSums[i]));
}

using BlurBlock = void (*)(const BlurWindow&, const double*, int, int, std::uint8_t*);

// Two doubles a vector wherever the program runs; four where the processor has AVX2.
void BlurBlockOf2(const BlurWindow& window, const double* kernel, int first, int count, std::uint8_t* out) {
  SumBlurBlock<2>(window, kernel, first, count, out);
}
#if defined(__x86_64__)
[[gnu::target("avx2")]] void BlurBlockOf4(const BlurWindow& window, const double* kernel, int first, int count,
                                          std::uint8_t* out) {
  SumBlurBlock<4>(window, kernel, first, count, out);
}
BlurBlock ChooseBlurBlock() { return __builtin_cpu_supports("avx2") ? BlurBlockOf4 : BlurBlockOf2; }
#else
BlurBlock ChooseBlurBlock() { return BlurBlockOf2; }
#endif

// A full square element, slid along each row: the window holds a match exactly when the
// rightmost matching column seen so far, up to the window's right edge, is not left of it.
void MatchWithSquare(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                     std::int32_t height, int reach, std::uint8_t match, std::uint8_t hit, std::uint8_t miss) {
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t top = std::max(0, y - reach), rows = std::min(height - 1, y + reach) - top + 1;
    const std::uint8_t* topRow = source + Index(0, top, width);
    const auto columnMatches = [&](std::int32_t sx) {
      for (std::int32_t r = 0; r < rows; ++r)
        if (topRow[Index(sx, r, width)] == match) return true;
      return false;
    };
    std::int32_t lastMatch = -reach - 1;
    for (std::int32_t sx = 0; sx < std::min(reach, width); ++sx)
      if (columnMatches(sx)) lastMatch = sx;
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t entering = x + reach;
      if (entering < width && columnMatches(entering)) lastMatch = entering;
      destination[Index(x, y, width)] = lastMatch >= x - reach ? hit : miss;
    }
  }
}

// Sets `hit` where any element cell's pixel equals `match`, `miss` elsewhere; the window is cut to
// the raster.
void MatchWithElement(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                      std::int32_t height, const std::uint8_t* cells, int side, std::uint8_t match,
                      std::uint8_t hit, std::uint8_t miss) {
  const int reach = side / 2;
  if (std::all_of(cells, cells + side * side, [](std::uint8_t cell) { return cell != 0; }))
    return MatchWithSquare(source, destination, width, height, reach, match, hit, miss);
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
  const std::int32_t lastX = width - kBlurReach - 1, lastY = height - kBlurReach - 1;
  const BlurBlock blurBlock = ChooseBlurBlock();
  const std::int32_t strips = (lastX - kBlurReach) / kBlurStrip + 1;
  // A strip reads only the source and writes only its own columns, and each pixel sums alone:
  // strips taken by several threads in any order give the bytes that one thread gives.
  std::atomic<std::int32_t> nextStrip{0};
  const auto blurStrips = [&] {
    for (std::int32_t s; (s = nextStrip.fetch_add(1, std::memory_order_relaxed)) < strips;) {
      const std::int32_t left = kBlurReach + s * kBlurStrip;
      const int columns = static_cast<int>(std::min<std::int32_t>(kBlurStrip, lastX - left + 1));
      BlurStrip strip(source, width, left, columns);
      for (std::int32_t y = kBlurReach; y <= lastY; ++y) {
        const BlurWindow window = strip.Advance(y);
        std::uint8_t* out = destination + Index(left, y, width);
        for (int i = 0; i < columns; i += kBlurBlock)
          blurBlock(window, kernel, i, std::min(kBlurBlock, columns - i), out + i);
      }
    }
  };
  const auto helpers = std::min<std::int32_t>(
      strips, static_cast<std::int32_t>(std::min(std::thread::hardware_concurrency(), kMostBlurThreads))) - 1;
  std::vector<std::thread> started;
  try {
    started.reserve(static_cast<std::size_t>(std::max(helpers, 0)));
    for (std::int32_t i = 0; i < helpers; ++i) started.emplace_back(blurStrips);
  } catch (const std::system_error&) {  // fewer threads, or this one alone, take the rest
  } catch (const std::bad_alloc&) {
  }
  blurStrips();
  for (std::thread& t : started) t.join();
}

int ThresholdBitmap(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height,
                    std::uint8_t threshold) {
  constexpr int kWindowSide = 2 * kWindowReach + 1;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::int32_t top = std::max(0, y - kWindowReach), rows = std::min(height - 1, y + kWindowReach) - top + 1;
    const std::uint8_t* topRow = source + Index(0, top, width);
    const auto columnSum = [&](std::int32_t sx) {
      std::uint32_t sum = 0;
      for (std::int32_t r = 0; r < rows; ++r) sum += topRow[Index(sx, r, width)];
      return sum;
    };
    // The window's sum slides along the row: a column's sum is kept, under its column modulo
    // the side, from when it enters the window until it leaves.
    std::array<std::uint32_t, kWindowSide> columns{};
    std::uint32_t sum = 0;
    for (std::int32_t sx = 0; sx < std::min(kWindowReach, width); ++sx) sum += columns[sx] = columnSum(sx);
    for (std::int32_t x = 0; x < width; ++x) {
      const std::int32_t entering = x + kWindowReach, leaving = x - kWindowReach - 1;
      if (leaving >= 0) sum -= columns[leaving % kWindowSide];
      if (entering < width) sum += columns[entering % kWindowSide] = columnSum(entering);
      const std::int32_t across = std::min(width - 1, entering) - std::max(0, x - kWindowReach) + 1;
      const std::uint32_t mean = sum / static_cast<std::uint32_t>(across * rows);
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
