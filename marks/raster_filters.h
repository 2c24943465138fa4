#pragma once
// The raster filters that clean a picture before the host traces it. Plain functions on memory
// buffers: grey rasters are width x height bytes, row-major, row 0 at the top, 0 black to 255 white.
// Every filter reads a source and writes a separate destination of the same size; the caller owns
// both.
#include <cstddef>
#include <cstdint>

inline constexpr int kGaussianKernelSide = 15;
inline constexpr int kGaussianKernelSize = kGaussianKernelSide * kGaussianKernelSide;

// grey = (R 19595 + G 38469 + B 7472) >> 16 for each of `pixels` RGB triples.
void ConvertRgbToGrey(const std::uint8_t* rgb, std::uint8_t* grey, std::size_t pixels);

// 15 x 15 Gaussian weights of sigma 1 around (7, 7), row-major, summing to 1; from malloc, for free.
// Null when the memory cannot be had.
double* MakeGaussianKernel();

// Pixels at least 7 from every edge get the sum of the 225 products of their window with the
// kernel, truncated; the rest keep the source value (all of them on rasters 14 pixels wide or high).
void BlurBitmap(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height,
                const double* kernel);

// 255 where (local mean - threshold), taken unsigned, is below the pixel; else 0. The local mean is
// over the 5 x 5 window cut to the raster. Returns 0.
int ThresholdBitmap(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height,
                    std::uint8_t threshold);

// 5 x 5 square element: dilation sets 255 where any windowed pixel is exactly 255 (else 0); erosion
// sets 0 where any windowed pixel is exactly 0 (else 255). -1 and the destination untouched when
// the element's memory cannot be had, else 0.
int DilateBitmap(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height);
int ErodeBitmap(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height);

// The square element behind both, of odd side `side` with `cells` (side x side, row-major, non-zero
// where the cell takes part); for an edition whose closing uses another element.
void DilateWithElement(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                       std::int32_t height, const std::uint8_t* cells, int side);
void ErodeWithElement(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width,
                      std::int32_t height, const std::uint8_t* cells, int side);
