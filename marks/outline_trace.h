#pragma once
// Create Outline by tracing: each selected shape is rendered into the TIFF work file, a picture's
// raster is cleaned, the file is imported on the Cut layer over the shape, traced and outlined.
// An edition cleans the raster with its own chain of filters; the rest is shared.
#include <cstdint>
#include <string_view>

class CVGAppPlugin;

// Work rasters above this many pixels are not made: their buffers would take gigabytes.
inline constexpr std::uint64_t kMaxTraceRasterPixels = 50'000'000;

// The grey raster of the exported picture (width x height bytes, rows top first) cleaned in place
// to 0 or 255. False when a work buffer cannot be had.
using TraceRasterChain = bool (*)(std::uint8_t* grey, std::int32_t width, std::int32_t height, std::uint8_t threshold);

// A 15 x 15 Gaussian blur, the local-mean threshold, then a 5 x 5 closing.
bool BlurAndClosingChain(std::uint8_t* grey, std::int32_t width, std::int32_t height, std::uint8_t threshold);

// Reads the work file into grey (ConvertRgbToGrey), cleans it with the chain and writes it back as an 8-bit grey LZW TIFF of
// orientation 5. False, with the file as the host wrote it or removed, when it cannot be read, is
// larger than the limit, a buffer cannot be had or the cleaned file cannot be created.
bool CleanTraceRaster(const char* ansiPath, TraceRasterChain chain, std::uint8_t threshold);

// The trace mode with the edition's chain; offset in inches, signed.
void CreateOutlineByTraceChain(CVGAppPlugin& plugin, double offset, TraceRasterChain chain);

// The work file, in the shared work folder. The trace mode makes the folder when it is missing: an
// edition that creates it at load may find it gone, and one that does not would never trace.
inline constexpr std::u16string_view kTraceWorkFolder = u"C:\\Users\\Public\\Documents\\Ostrivan";
inline constexpr std::u16string_view kTraceWorkFile = u"C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.tif";
