#include "hostsim/raster.h"

#include <cairo.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "platform/replacement_file.h"

namespace hostsim {

using namespace std::string_view_literals;

namespace {

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& what) {
  throw RasterFileError(file.string() + ": " + what);
}

void CheckSize(const std::filesystem::path& file, std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) Fail(file, "the picture is empty");
  if (width * height > kMaxRasterPixels) Fail(file, "the picture is too large");
}

void Quiet(const char*, const char*, va_list) {}
// libtiff reports through handlers that would print to stderr; the caller reports instead.
void SilenceTiff() {
  TIFFSetErrorHandler(Quiet);
  TIFFSetWarningHandler(Quiet);
}

struct TiffClose {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffClose>;


// Where the stored pixels show in the picture as it is meant to be seen: stored column c of row r
// lands at seen index first + c * column + r * row, for stored rasters w wide and h high.
struct Placement {
  std::ptrdiff_t first, column, row;
};
Placement StoredToSeen(std::uint16_t orientation, std::ptrdiff_t w, std::ptrdiff_t h) {
  switch (orientation) {
    case ORIENTATION_TOPRIGHT: return {w - 1, -1, w};
    case ORIENTATION_BOTRIGHT: return {h * w - 1, -1, -w};
    case ORIENTATION_BOTLEFT: return {(h - 1) * w, 1, -w};
    case ORIENTATION_LEFTTOP: return {0, h, 1};  // row 0 is the left side, column 0 the top
    case ORIENTATION_RIGHTTOP: return {h - 1, h, -1};  // row 0 the right side, column 0 the top
    case ORIENTATION_RIGHTBOT: return {w * h - 1, -h, -1};
    case ORIENTATION_LEFTBOT: return {(w - 1) * h, -h, 1};
    default: return {0, 1, w};
  }
}

// Puts `rows` stored rows from row `top` on, `w` RGBA words each, in their places in the raster. A
// turned picture's rows are the stored columns: the band goes in squares, so that the writes down a
// stored column stay on a few pages instead of one page a pixel.
void PlaceBand(const std::uint32_t* stored, std::uint32_t w, std::uint32_t rows, std::uint32_t top,
               const Placement& placement, Raster& raster) {
  constexpr std::uint32_t kSquare = 64;
  for (std::uint32_t r0 = 0; r0 < rows; r0 += kSquare)
    for (std::uint32_t c0 = 0; c0 < w; c0 += kSquare)
      for (std::uint32_t r = r0; r < std::min(rows, r0 + kSquare); ++r) {
        std::ptrdiff_t seen = placement.first + static_cast<std::ptrdiff_t>(top + r) * placement.row +
                              static_cast<std::ptrdiff_t>(c0) * placement.column;
        for (std::uint32_t c = c0; c < std::min(w, c0 + kSquare); ++c, seen += placement.column) {
          const std::uint32_t word = stored[static_cast<std::size_t>(r) * w + c];
          std::uint8_t* p = raster.rgba.data() + 4 * seen;
          p[0] = static_cast<std::uint8_t>(TIFFGetR(word));
          p[1] = static_cast<std::uint8_t>(TIFFGetG(word));
          p[2] = static_cast<std::uint8_t>(TIFFGetB(word));
          p[3] = static_cast<std::uint8_t>(TIFFGetA(word));
        }
      }
}

// The rows the file is stored in: a strip, or a row of tiles. libtiff decodes whole strips and
// tiles, so a band never cuts one.
std::uint32_t BandRows(TIFF* tif, std::uint32_t height) {
  std::uint32_t rows = 0;
  if (TIFFIsTiled(tif))
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &rows);
  else
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
  return rows == 0 || rows > height ? height : rows;
}

Raster ReadTiff(const std::filesystem::path& file) {
  SilenceTiff();
  TiffPtr tif(TIFFOpen(file.c_str(), "r"));
  if (!tif) Fail(file, "not a readable TIFF");
  std::uint32_t w = 0, h = 0;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h))
    Fail(file, "the TIFF has no size");
  CheckSize(file, w, h);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
  const bool transposed = orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
  Raster raster(static_cast<std::int32_t>(transposed ? h : w), static_cast<std::int32_t>(transposed ? w : h));
  const Placement placement = StoredToSeen(orientation, w, h);
  const std::uint32_t band = BandRows(tif.get(), h);
  std::vector<std::uint32_t> stored(static_cast<std::size_t>(band) * w);
  char message[1024] = "";
  TIFFRGBAImage image;
  if (!TIFFRGBAImageOK(tif.get(), message) || !TIFFRGBAImageBegin(&image, tif.get(), 1, message))
    Fail(file, std::string("the TIFF's pixels cannot be read: ") + message);
  // libtiff's RGBA reader would turn the picture by the tag itself but ignores the transposition of
  // orientations 5 to 8; it is told the rows are upright and gives them as stored, top row first,
  // a band of stored rows at a time, each put in its place below.
  image.orientation = ORIENTATION_TOPLEFT;
  image.req_orientation = ORIENTATION_TOPLEFT;
  bool got = true;
  for (std::uint32_t top = 0; got && top < h; top += band) {
    const std::uint32_t rows = std::min(band, h - top);
    image.row_offset = static_cast<int>(top);
    got = TIFFRGBAImageGet(&image, stored.data(), w, rows) != 0;
    if (got) PlaceBand(stored.data(), w, rows, top, placement, raster);
  }
  TIFFRGBAImageEnd(&image);
  if (!got) Fail(file, "the TIFF's pixels cannot be read");
  float xres = 0, yres = 0;
  std::uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
  if (TIFFGetField(tif.get(), TIFFTAG_XRESOLUTION, &xres) && TIFFGetField(tif.get(), TIFFTAG_YRESOLUTION, &yres) &&
      xres > 0 && yres > 0) {
    const double perInch = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    raster.dpiX = (transposed ? yres : xres) * perInch;
    raster.dpiY = (transposed ? xres : yres) * perInch;
  }
  return raster;
}

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileClose>;

[[noreturn]] void FailWithErrno(const std::filesystem::path& file, const char* what, int error) {
  Fail(file, std::string(what) + ": " + std::system_category().message(error));
}

// cairo reads from the file already open, so that a failed read keeps the system's reason: cairo
// itself says the same of a failed read and of a file that ends early.
struct PngSource {
  std::FILE* in;
  int error = 0;
};

cairo_status_t ReadPngBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* source = static_cast<PngSource*>(closure);
  if (std::fread(data, 1, length, source->in) == length) return CAIRO_STATUS_SUCCESS;
  if (std::ferror(source->in)) source->error = errno;
  return CAIRO_STATUS_READ_ERROR;
}

std::uint32_t BigEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

[[noreturn]] void FailDamagedPng(const std::filesystem::path& file) { Fail(file, "damaged or incomplete PNG"); }

Raster ReadPng(const std::filesystem::path& file, std::FILE* in) {
  // The size from the header chunk that follows the signature, so that a picture too large is
  // refused before it is decoded.
  std::array<unsigned char, 24> head{};
  std::rewind(in);
  const std::size_t got = std::fread(head.data(), 1, head.size(), in);
  if (std::ferror(in)) FailWithErrno(file, "cannot be read", errno);
  if (got < head.size() || std::memcmp(head.data() + 12, "IHDR", 4) != 0) FailDamagedPng(file);
  CheckSize(file, BigEndian32(head.data() + 16), BigEndian32(head.data() + 20));
  std::rewind(in);
  PngSource source{in};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPngBytes, &source);
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(s, cairo_surface_destroy);
  const cairo_status_t status = cairo_surface_status(s);
  if (source.error != 0) FailWithErrno(file, "cannot be read", source.error);
  // A file that ends early, and one whose bytes libpng refuses: cairo 1.16.0 tells libpng's errors
  // as a lack of memory, and the size is within bounds here.
  if (status == CAIRO_STATUS_READ_ERROR || status == CAIRO_STATUS_PNG_ERROR || status == CAIRO_STATUS_NO_MEMORY)
    FailDamagedPng(file);
  if (status != CAIRO_STATUS_SUCCESS) Fail(file, cairo_status_to_string(status));
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const cairo_format_t format = cairo_image_surface_get_format(s);
  Raster raster(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t word = 0;
      std::memcpy(&word, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
      const std::uint32_t a = format == CAIRO_FORMAT_ARGB32 ? word >> 24 : 255;
      auto straight = [a](std::uint32_t c) { return static_cast<std::uint8_t>(a ? (c * 255 + a / 2) / a : 0); };
      std::uint8_t* p = raster.Pixel(x, y);
      p[0] = straight((word >> 16) & 0xff);
      p[1] = straight((word >> 8) & 0xff);
      p[2] = straight(word & 0xff);
      p[3] = static_cast<std::uint8_t>(a);
    }
  return raster;
}

}  // namespace

Raster::Raster(std::int32_t w, std::int32_t h)
    : width(w), height(h), rgba(4 * static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}

Raster ReadRasterFile(const std::filesystem::path& file) {
  const FilePtr in(std::fopen(file.c_str(), "rb"));
  if (!in) FailWithErrno(file, "cannot be opened", errno);
  std::array<char, 8> head{};
  const std::size_t got = std::fread(head.data(), 1, head.size(), in.get());
  if (std::ferror(in.get())) FailWithErrno(file, "cannot be read", errno);
  if (got >= 8 && std::string_view(head.data(), 8) == "\x89PNG\r\n\x1a\n") return ReadPng(file, in.get());
  if (got >= 4 && (std::string_view(head.data(), 4) == "II*\0"sv || std::string_view(head.data(), 4) == "MM\0*"sv))
    return ReadTiff(file);
  Fail(file, "neither a PNG nor a TIFF");
}

void WriteTiffRgb(std::int32_t width, std::int32_t height, const RgbRowSource& rows, const std::filesystem::path& file,
                  double dpi) {
  CheckSize(file, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
  try {
    ReplacementFile out(file);
    {
      SilenceTiff();
      TiffPtr tif(TIFFFdOpen(out.fd(), file.c_str(), "w"));
      if (!tif) Fail(file, "cannot be written");
      out.Release();  // closed with the TIFF
      const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
      TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, w);
      TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, h);
      TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, 3);
      TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tif.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
      TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
      TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.get(), 0));
      TIFFSetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
      TIFFSetField(tif.get(), TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
      TIFFSetField(tif.get(), TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
      std::vector<std::uint8_t> row(3 * static_cast<std::size_t>(w));
      bool ok = true;
      for (std::uint32_t y = 0; y < h && ok; ++y) {
        rows(y, row.data());
        ok = TIFFWriteScanline(tif.get(), row.data(), y, 0) >= 0;
      }
      if (!ok || TIFFFlush(tif.get()) != 1) Fail(file, "cannot be written");
    }
    out.Commit();
  } catch (const std::system_error& e) {
    Fail(file, e.code().message());
  }
}

void WriteTiffRgb(const Raster& raster, const std::filesystem::path& file, double dpi) {
  const auto row = [&raster](std::uint32_t y, std::uint8_t* rgb) {
    for (std::int32_t x = 0; x < raster.width; ++x, rgb += 3)
      std::copy_n(raster.Pixel(x, static_cast<std::int32_t>(y)), 3, rgb);
  };
  WriteTiffRgb(raster.width, raster.height, row, file, dpi);
}

}  // namespace hostsim
