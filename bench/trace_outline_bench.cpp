// Create Outline by tracing on a sticker of realistic size, a 60 x 40 mm picture exported at
// 600 dpi (1417 x 944 pixels), and on a picture filling an A4 page (4960 x 7015 pixels). The
// raster filters are timed one by one and as each edition's whole clean-up chain; TraceMode is the
// whole command through the simulated host (render and TIFF export, clean-up, import, potrace,
// contour and weld), the page laid out afresh outside the timing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "editions/quenrix/quenrix_edition.h"
#include "editions/quenrix/trace_raster_chain.h"
#include "editions/velmora/velmora_edition.h"
#include "hostsim/handles.h"
#include "marks/outline_trace.h"
#include "marks/raster_filters.h"
#include "platform/machine.h"
#include "plugin/command_handlers.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr double kDpi = 600;

// A picture's size and upper-left corner on an A4 page, and its size at 600 dpi.
struct PictureSize {
  double widthMm;
  double heightMm;
  double leftMm;
  double topMm;
  // Sizes are truncated, not rounded: 60 mm is 1417.3 pixels and becomes 1417, and 40 mm becomes
  // 944.
  std::int32_t width() const { return static_cast<std::int32_t>(widthMm / 25.4 * kDpi); }
  std::int32_t height() const { return static_cast<std::int32_t>(heightMm / 25.4 * kDpi); }
  std::size_t pixels() const { return static_cast<std::size_t>(width()) * static_cast<std::size_t>(height()); }
};

// The top is measured up from the page's bottom edge, so the A4 picture's top of 297 is the page's
// top.
constexpr PictureSize kSticker{60, 40, 20, 200};  // 1417 x 944
constexpr PictureSize kA4{210, 297, 0, 297};      // 4960 x 7015, the whole page

// A sticker: a dark blue ellipse filling the picture, a yellow star inside, on white.
std::vector<std::uint8_t> StickerRgb(const PictureSize& size) {
  const std::int32_t width = size.width(), height = size.height();
  std::vector<std::uint8_t> rgb(size.pixels() * 3);
  const double cx = width / 2.0, cy = height / 2.0;
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      // u and v put the ellipse's edge at 0.45 of the width and height from the centre, so r <= 1
      // means inside it. The star's radius swings between 0.1 and 0.5 of that over five lobes. The
      // star is tested first, so it paints over the ellipse.
      const double u = (x - cx) / (0.45 * width), v = (y - cy) / (0.45 * height);
      const double r = std::hypot(u, v), angle = std::atan2(v, u);
      const bool inEllipse = r <= 1, inStar = r <= 0.3 + 0.2 * std::cos(5 * angle);
      // Pixels are stored row-major at three bytes each.
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
      if (inStar) {
        p[0] = 250, p[1] = 220, p[2] = 60;
      } else if (inEllipse) {
        p[0] = 30, p[1] = 60, p[2] = 150;
      } else {
        p[0] = p[1] = p[2] = 255;
      }
    }
  return rgb;
}

// grey and out are sized from pixels, so pixels must stay declared before them.
struct Rasters {
  explicit Rasters(const PictureSize& s)
      : size(s), width(s.width()), height(s.height()), pixels(s.pixels()), rgb(StickerRgb(s)), grey(pixels), out(pixels) {
    // grey is filled once here. The filters read it, or a copy of it, and write into out, which is
    // scratch space.
    ConvertRgbToGrey(rgb.data(), grey.data(), pixels);
  }
  PictureSize size;
  std::int32_t width, height;
  std::size_t pixels;
  std::vector<std::uint8_t> rgb, grey, out;
};

void SetPixelCounters(benchmark::State& state, std::size_t pixels) {
  state.counters["pixels"] = static_cast<double>(pixels);
  // kIsRate divides by the run's time. With the sticker's 1,337,648 pixels, ten iterations in one
  // second read as about 13.4 Mpx/s.
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6 * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

void ConvertRgbToGreyFilter(benchmark::State& state) {
  Rasters r(kSticker);
  for (auto _ : state) {
    ConvertRgbToGrey(r.rgb.data(), r.out.data(), r.pixels);
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state, r.pixels);
}

void MakeGaussianKernelFilter(benchmark::State& state) {
  for (auto _ : state) {
    // The caller owns the kernel and releases it with std::free. Both the allocation and the
    // release are timed.
    double* kernel = MakeGaussianKernel();
    benchmark::DoNotOptimize(kernel);
    std::free(kernel);
  }
}

void BlurBitmapFilter(benchmark::State& state, PictureSize size) {
  Rasters r(size);
  // The kernel is made once, outside the loop, so only the blur is timed. unique_ptr releases it
  // with std::free.
  std::unique_ptr<double, decltype(&std::free)> kernel(MakeGaussianKernel(), &std::free);
  for (auto _ : state) {
    BlurBitmap(r.grey.data(), r.out.data(), r.width, r.height, kernel.get());
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state, r.pixels);
}

void ThresholdBitmapFilter(benchmark::State& state) {
  Rasters r(kSticker);
  for (auto _ : state) {
    ThresholdBitmap(r.grey.data(), r.out.data(), r.width, r.height, 240);
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state, r.pixels);
}

// On the thresholded raster, as in the chain.
void MorphologyFilter(benchmark::State& state, int (*filter)(const std::uint8_t*, std::uint8_t*, std::int32_t, std::int32_t)) {
  Rasters r(kSticker);
  std::vector<std::uint8_t> binary(r.pixels);
  // The binary input is made before timing and is never written, so every iteration filters the
  // same raster. The filter's int result is ignored.
  ThresholdBitmap(r.grey.data(), binary.data(), r.width, r.height, 240);
  for (auto _ : state) {
    filter(binary.data(), r.out.data(), r.width, r.height);
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state, r.pixels);
}
void DilateBitmapFilter(benchmark::State& state) { MorphologyFilter(state, DilateBitmap); }
void ErodeBitmapFilter(benchmark::State& state) { MorphologyFilter(state, ErodeBitmap); }
void DilateBitmap3x3Filter(benchmark::State& state) { MorphologyFilter(state, DilateBitmap3x3); }
void ErodeBitmap3x3Filter(benchmark::State& state) { MorphologyFilter(state, ErodeBitmap3x3); }

// The chain cleans in place: each run starts from a copy of the grey raster.
void WholeChain(benchmark::State& state, TraceRasterChain chain, PictureSize size) {
  Rasters r(size);
  for (auto _ : state) {
    // The copy is inside the timing, so each figure includes one raster copy.
    std::copy(r.grey.begin(), r.grey.end(), r.out.begin());
    // A false return from the chain skips the benchmark with an error.
    if (!chain(r.out.data(), r.width, r.height, 240)) state.SkipWithError("no buffer");
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state, r.pixels);
}

// A machine of its own in a temporary folder, with the shared work folder in place.
class BenchMachine {
 public:
  BenchMachine() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-trace-bench-XXXXXX").string();
    // If mkdtemp fails, the whole run aborts. The work folder is created under the root before
    // SetRoot points the machine at it.
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "C" / "Users" / "Public" / "Documents" / "Ostrivan");
    machine::SetRoot(root_);
    machine::reset();
  }
  ~BenchMachine() {
    // machine::reset runs before the folder is removed, and any error from the removal is ignored.
    machine::reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};

// The sticker as the picture's raster; its RGB bytes are gone before the command runs, so that the
// peak memory is the command's own.
std::shared_ptr<const hostsim::Raster> StickerRaster(const PictureSize& size) {
  const std::vector<std::uint8_t> rgb = StickerRgb(size);
  const std::int32_t width = size.width();
  auto raster = std::make_shared<hostsim::Raster>(width, size.height());
  for (std::size_t i = 0; i < size.pixels(); ++i) {
    std::uint8_t* p = raster->Pixel(static_cast<std::int32_t>(i % static_cast<std::size_t>(width)),
                                    static_cast<std::int32_t>(i / static_cast<std::size_t>(width)));
    // The raster holds four bytes per pixel, the fourth always 255. The local RGB vector is
    // released when the function returns.
    p[0] = rgb[3 * i], p[1] = rgb[3 * i + 1], p[2] = rgb[3 * i + 2], p[3] = 255;
  }
  return raster;
}

// Each iteration builds a new host, A4 document, selected picture and plug-in outside the timing
// and tears them down afterwards. Only the command itself is measured.
void TraceMode(benchmark::State& state, const EditionDescription* edition, TraceRasterChain chain, PictureSize size) {
  BenchMachine machine;
  // The raster is built once and shared by every iteration's picture, so no pixel filling is
  // timed.
  const std::shared_ptr<const hostsim::Raster> raster = StickerRaster(size);
  std::size_t outlines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto app = hostsim::Application::Create();
    app->calls.SetRecording(false);
    // The page is given in inches, 210 by 297 mm divided by 25.4. The picture's position and size
    // use the same conversion.
    auto document = app->OpenDocument(210 / 25.4, 297 / 25.4);
    auto& page = *document->pages.front();
    auto picture = page.activeLayer->Add(hostsim::Shape::Picture(raster, {size.leftMm / 25.4, size.topMm / 25.4},
                                                                 size.widthMm / 25.4, size.heightMm / 25.4, "sticker"));
    app->SetSelection({picture});
    VGCore::IVGAppPlugin* object = nullptr;
    AttachPluginFor(*edition, &object);
    auto* plugin = static_cast<CVGAppPlugin*>(object);
    plugin->application = hostsim::MakeApplicationHandle(app);
    state.ResumeTiming();

    // The 2 is in millimetres, converted to the page's inches.
    CreateOutlineByTraceChain(*plugin, 2 / 25.4, chain);

    state.PauseTiming();
    auto cut = page.FindLayer(u"Cut Layer");
    // A missing Cut Layer counts as zero outlines.
    outlines = cut ? cut->shapes.size() : 0;
    plugin->application = nullptr;
    plugin->Release();
    app.reset();
    state.ResumeTiming();
  }
  // Only the last iteration's count is checked, after the loop.
  if (outlines != 1) state.SkipWithError("the trace did not give one outline");
  state.counters["pixels"] = static_cast<double>(size.pixels());
}

}  // namespace

BENCHMARK(ConvertRgbToGreyFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeGaussianKernelFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BlurBitmapFilter, Sticker, kSticker)->Unit(benchmark::kMillisecond);
// The A4 raster has 34,794,400 pixels (4960 x 7015), so its runs are capped at three iterations.
BENCHMARK_CAPTURE(BlurBitmapFilter, A4, kA4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ThresholdBitmapFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(DilateBitmapFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(ErodeBitmapFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(DilateBitmap3x3Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(ErodeBitmap3x3Filter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeChain, Velmora, BlurAndClosingChain, kSticker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeChain, Quenrix, ThresholdAndClosingChain, kSticker)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeChain, VelmoraA4, BlurAndClosingChain, kA4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(TraceMode, Velmora, &VelmoraEdition(), BlurAndClosingChain, kSticker)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(TraceMode, Quenrix, &QuenrixEdition(), ThresholdAndClosingChain, kSticker)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// The whole command on a full A4 picture is run only once.
BENCHMARK_CAPTURE(TraceMode, VelmoraA4, &VelmoraEdition(), BlurAndClosingChain, kA4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK_MAIN();
