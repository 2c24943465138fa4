#pragma once
// Quenrix's clean-up of a picture's grey raster before the host traces it: the local-mean
// threshold, then a closing with a 3 x 3 square. No smoothing step. Rasters as in
// marks/raster_filters.h (width x height bytes, row 0 at the top).
#include <cstdint>

// Dilation with the 3 x 3 square: 255 where any pixel of the window cut to the raster is exactly
// 255, else 0. Erosion: 0 where any is exactly 0, else 255. Both write every destination pixel,
// cannot fail and return 0.
int DilateBitmap3x3(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height);
int ErodeBitmap3x3(const std::uint8_t* source, std::uint8_t* destination, std::int32_t width, std::int32_t height);

// The whole chain on the grey raster, in place, with one work buffer. Any raster size: every window
// is cut to the raster, so a raster under the threshold's 5 x 5 window is thresholded against the
// mean of the pixels it has. False when the work buffer cannot be had.
bool ThresholdAndClosingChain(std::uint8_t* grey, std::int32_t width, std::int32_t height, std::uint8_t threshold);
