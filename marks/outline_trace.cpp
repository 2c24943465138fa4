#include "marks/outline_trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "marks/cut_layer.h"
#include "marks/outline_steps.h"
#include "marks/raster_filters.h"
#include "platform/fileapi.h"
#include "platform/tiffio.h"
#include "plugin/file_system.h"
#include "plugin/text_conversion.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr LONG kTiffFilter = 0x304;
constexpr double kTraceDpi = 600.0;

// The pixel count of a side at 600 dpi, truncated; 0 when it is below one pixel or beyond any raster.
std::uint64_t PixelsAcross(double inches) {
  const double pixels = std::trunc(inches * kTraceDpi);
  return pixels >= 1 && pixels <= static_cast<double>(kMaxTraceRasterPixels) ? static_cast<std::uint64_t>(pixels) : 0;
}

// The size of the file's raster; false when it cannot be read or is larger than the limit.
bool ReadRasterSize(TIFF* tif, std::uint32_t& width, std::uint32_t& height) {
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height)) return false;
  const std::uint64_t pixels = std::uint64_t{width} * height;
  return pixels > 0 && pixels <= kMaxTraceRasterPixels;
}

// A vector shape's export is imported as it is; it must at least be a TIFF of a usable size.
bool TraceFileReadable(const char* ansiPath) {
  TIFF* tif = TIFFOpen(ansiPath, "r");
  if (!tif) return false;
  std::uint32_t width = 0, height = 0;
  const bool usable = ReadRasterSize(tif, width, height);
  TIFFClose(tif);
  return usable;
}

// Whether libtiff, asked for the top row first, turns the rows of a file of this orientation over.
bool BottomRowFirst(std::uint16_t orientation) {
  return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
         orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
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

// The grey bytes of the picture, rows top first, from the RGB pixels libtiff's RGBA reader gives;
// read a band at a time, so that the whole raster is never held as RGBA words or RGB bytes. False
// when a band cannot be read.
bool ReadGreyBands(TIFF* tif, std::uint32_t width, std::uint32_t height, std::uint8_t* grey) {
  char message[1024] = "";
  TIFFRGBAImage image;
  if (!TIFFRGBAImageOK(tif, message) || !TIFFRGBAImageBegin(&image, tif, 1, message)) {
    TIFFError(TIFFFileName(tif), "%s", message);  // as libtiff's whole-raster reader tells it
    return false;
  }
  image.req_orientation = ORIENTATION_TOPLEFT;
  const bool bottomFirst = BottomRowFirst(image.orientation);
  const std::uint32_t band = BandRows(tif, height);
  auto* words = static_cast<std::uint32_t*>(std::malloc(std::size_t{band} * width * sizeof(std::uint32_t)));
  auto* rgb = static_cast<std::uint8_t*>(std::malloc(std::size_t{width} * 3));
  bool read = words && rgb;
  for (std::uint32_t stored = 0; read && stored < height; stored += band) {
    const std::uint32_t rows = std::min(band, height - stored);
    image.row_offset = static_cast<int>(stored);
    read = TIFFRGBAImageGet(&image, words, width, rows) != 0;
    // A band turned over lands, in order, that far from the bottom.
    const std::uint32_t top = bottomFirst ? height - stored - rows : stored;
    for (std::uint32_t r = 0; read && r < rows; ++r) {
      const std::uint32_t* word = words + std::size_t{r} * width;
      for (std::uint32_t x = 0; x < width; ++x) {
        rgb[3 * x] = static_cast<std::uint8_t>(TIFFGetR(word[x]));
        rgb[3 * x + 1] = static_cast<std::uint8_t>(TIFFGetG(word[x]));
        rgb[3 * x + 2] = static_cast<std::uint8_t>(TIFFGetB(word[x]));
      }
      ConvertRgbToGrey(rgb, grey + std::size_t{top + r} * width, width);
    }
  }
  std::free(words);
  std::free(rgb);
  TIFFRGBAImageEnd(&image);
  return read;
}

// The grey bytes of the file, rows top first; null when the file cannot be read or a buffer cannot
// be had.
std::uint8_t* ReadGreyRows(const char* ansiPath, std::uint32_t& width, std::uint32_t& height) {
  TIFF* tif = TIFFOpen(ansiPath, "r");
  if (!tif) return nullptr;
  std::uint8_t* grey = nullptr;
  if (ReadRasterSize(tif, width, height)) {
    grey = static_cast<std::uint8_t*>(std::malloc(std::size_t{width} * height));
    if (grey && !ReadGreyBands(tif, width, height, grey)) {
      std::free(grey);
      grey = nullptr;
    }
  }
  TIFFClose(tif);
  return grey;
}

// The cleaned raster as an 8-bit grey LZW TIFF whose rows are the raster's columns seen from the
// top: orientation 5. A failing row ends the writing; the file is closed either way.
bool WriteCleanedRaster(const char* ansiPath, std::uint8_t* cleaned, std::uint32_t width, std::uint32_t height) {
  TIFF* tif = TIFFOpen(ansiPath, "w");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_LEFTTOP);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, width));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  for (std::uint32_t row = 0; row < height; ++row)
    if (TIFFWriteScanline(tif, cleaned + std::size_t{row} * width, row, 0) < 0) break;
  TIFFClose(tif);
  return true;
}

}  // namespace

bool BlurAndClosingChain(std::uint8_t* grey, std::int32_t width, std::int32_t height, std::uint8_t threshold) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  auto* work = static_cast<std::uint8_t*>(std::malloc(pixels));
  double* kernel = MakeGaussianKernel();
  if (!work || !kernel) {
    std::free(work);
    std::free(kernel);
    return false;
  }
  BlurBitmap(grey, work, width, height, kernel);
  std::free(kernel);
  ThresholdBitmap(work, grey, width, height, threshold);
  const bool closed = DilateBitmap(grey, work, width, height) == 0 && ErodeBitmap(work, grey, width, height) == 0;
  std::free(work);
  return closed;
}

bool CleanTraceRaster(const char* ansiPath, TraceRasterChain chain, std::uint8_t threshold) {
  std::uint32_t width = 0, height = 0;
  std::uint8_t* grey = ReadGreyRows(ansiPath, width, height);
  if (!grey) return false;
  const bool done = chain(grey, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), threshold) &&
                    WriteCleanedRaster(ansiPath, grey, width, height);
  std::free(grey);
  return done;
}

void CreateOutlineByTraceChain(CVGAppPlugin& plugin, double offset, TraceRasterChain chain) {
  HostApplication& app = *plugin.application;
  OutlineCommand command(plugin);
  const OutlineDirection direction = DirectionFromOffset(offset);
  const _bstr_t workFile(std::u16string(kTraceWorkFile).c_str());
  const std::string ansiWorkFile = AnsiFromWide(std::u16string(kTraceWorkFile).c_str());
  if (!command.snapshot().empty()) {
    const std::u16string folder(kTraceWorkFolder);
    if (!FolderExists(folder.c_str())) CreateDirectoryW(folder.c_str(), nullptr);
  }
  for (const HostShapePtr& shape : command.snapshot()) {
    const bool picture = shape->GetType() == 5;
    // The export renders the selection: only this shape may be in it.
    app.GetActiveSelection()->GetChildShapes()->GetAll()->RemoveFromSelection();
    shape->AddToSelection();
    HostDocumentPtr document = app.GetActiveDocument();
    const std::uint64_t height = PixelsAcross(shape->GetSizeHeight());
    const std::uint64_t width = PixelsAcross(shape->GetSizeWidth());
    if (width == 0 || height == 0 || width * height > kMaxTraceRasterPixels) continue;
    document
        ->ExportBitmap(workFile, kTiffFilter, 2, 2, static_cast<LONG>(width), static_cast<LONG>(height), 600, 600, 2, 1,
                       1, 0, 0, 1, nullptr, nullptr)
        ->FinishExport();
    const bool usable = picture && plugin.filterTraceBitmap
                            ? CleanTraceRaster(ansiWorkFile.c_str(), chain, plugin.THRESHOLD)
                            : TraceFileReadable(ansiWorkFile.c_str());
    if (!usable) continue;

    HostImportOptionsPtr options = app.CreateImportOptions();
    options->SetImportOptionB(0);
    options->SetImportOptionA(1);
    FindCutLayer(plugin)->ImportFile(workFile, kTiffFilter, options)->FinishImport();
    if (picture) {
      // The cleaned file's rows are the picture's columns: mirrored and turned back upright.
      app.GetActiveShape()->Flip(1);
      app.GetActiveShape()->Rotate(90.0);
    }
    // One read a statement: the host sees them in this order whatever the compiler.
    const double x = shape->GetPositionX();
    const double y = shape->GetPositionY();
    app.GetActiveShape()->SetPositionAt(3, x, y);
    const double shapeWidth = shape->GetSizeWidth();
    const double shapeHeight = shape->GetSizeHeight();
    app.GetActiveShape()->SetSize(shapeWidth, shapeHeight);
    HostShapeRangePtr traced = TracePicture(plugin, *app.GetActiveShape());
    if (traced->GetCount() > 0) OutlineFromTracedCurves(plugin, *traced, direction);
    app.GetActiveShape()->Delete();
  }
  command.End();
}
