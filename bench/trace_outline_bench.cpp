// Create Outline by tracing on a sticker of realistic size: a 60 x 40 mm picture exported at
// 600 dpi (1417 x 944 pixels). The raster filters are timed one by one and as each edition's whole
// clean-up chain; TraceMode is the whole command through the simulated host (render and TIFF
// export, clean-up, import, potrace, contour and weld), the page laid out afresh outside the
// timing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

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

constexpr double kWidthMm = 60, kHeightMm = 40, kDpi = 600;
const std::int32_t kWidth = static_cast<std::int32_t>(kWidthMm / 25.4 * kDpi);    // 1417
const std::int32_t kHeight = static_cast<std::int32_t>(kHeightMm / 25.4 * kDpi);  // 944
const std::size_t kPixels = static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(kHeight);

// A sticker: a dark blue ellipse filling the picture, a yellow star inside, on white.
std::vector<std::uint8_t> StickerRgb() {
  std::vector<std::uint8_t> rgb(kPixels * 3);
  const double cx = kWidth / 2.0, cy = kHeight / 2.0;
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) {
      const double u = (x - cx) / (0.45 * kWidth), v = (y - cy) / (0.45 * kHeight);
      const double r = std::hypot(u, v), angle = std::atan2(v, u);
      const bool inEllipse = r <= 1, inStar = r <= 0.3 + 0.2 * std::cos(5 * angle);
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(kWidth) + static_cast<std::size_t>(x)) * 3];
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

struct Rasters {
  std::vector<std::uint8_t> rgb = StickerRgb();
  std::vector<std::uint8_t> grey = std::vector<std::uint8_t>(kPixels);
  std::vector<std::uint8_t> out = std::vector<std::uint8_t>(kPixels);
  Rasters() { ConvertRgbToGrey(rgb.data(), grey.data(), kPixels); }
};

void SetPixelCounters(benchmark::State& state) {
  state.counters["pixels"] = static_cast<double>(kPixels);
  state.counters["Mpx/s"] = benchmark::Counter(static_cast<double>(kPixels) / 1e6 * static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

void ConvertRgbToGreyFilter(benchmark::State& state) {
  Rasters r;
  for (auto _ : state) {
    ConvertRgbToGrey(r.rgb.data(), r.out.data(), kPixels);
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state);
}

void MakeGaussianKernelFilter(benchmark::State& state) {
  for (auto _ : state) {
    double* kernel = MakeGaussianKernel();
    benchmark::DoNotOptimize(kernel);
    std::free(kernel);
  }
}

void BlurBitmapFilter(benchmark::State& state) {
  Rasters r;
  std::unique_ptr<double, decltype(&std::free)> kernel(MakeGaussianKernel(), &std::free);
  for (auto _ : state) {
    BlurBitmap(r.grey.data(), r.out.data(), kWidth, kHeight, kernel.get());
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state);
}

void ThresholdBitmapFilter(benchmark::State& state) {
  Rasters r;
  for (auto _ : state) {
    ThresholdBitmap(r.grey.data(), r.out.data(), kWidth, kHeight, 240);
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state);
}

// On the thresholded raster, as in the chain.
void MorphologyFilter(benchmark::State& state, int (*filter)(const std::uint8_t*, std::uint8_t*, std::int32_t, std::int32_t)) {
  Rasters r;
  std::vector<std::uint8_t> binary(kPixels);
  ThresholdBitmap(r.grey.data(), binary.data(), kWidth, kHeight, 240);
  for (auto _ : state) {
    filter(binary.data(), r.out.data(), kWidth, kHeight);
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state);
}
void DilateBitmapFilter(benchmark::State& state) { MorphologyFilter(state, DilateBitmap); }
void ErodeBitmapFilter(benchmark::State& state) { MorphologyFilter(state, ErodeBitmap); }
void DilateBitmap3x3Filter(benchmark::State& state) { MorphologyFilter(state, DilateBitmap3x3); }
void ErodeBitmap3x3Filter(benchmark::State& state) { MorphologyFilter(state, ErodeBitmap3x3); }

void WholeChain(benchmark::State& state, TraceRasterChain chain) {
  Rasters r;
  for (auto _ : state) {
    if (!chain(r.rgb.data(), r.out.data(), kWidth, kHeight, 240)) state.SkipWithError("no buffer");
    benchmark::DoNotOptimize(r.out.data());
  }
  SetPixelCounters(state);
}

// A machine of its own in a temporary folder, with the shared work folder in place.
class BenchMachine {
 public:
  BenchMachine() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-trace-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    root_ = pattern;
    std::filesystem::create_directories(root_ / "C" / "Users" / "Public" / "Documents" / "Ostrivan");
    machine::SetRoot(root_);
    machine::reset();
  }
  ~BenchMachine() {
    machine::reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  std::filesystem::path root_;
};

void TraceMode(benchmark::State& state, const EditionDescription* edition, TraceRasterChain chain) {
  BenchMachine machine;
  const std::vector<std::uint8_t> rgb = StickerRgb();
  auto raster = std::make_shared<hostsim::Raster>(kWidth, kHeight);
  for (std::size_t i = 0; i < kPixels; ++i) {
    std::uint8_t* p = raster->Pixel(static_cast<std::int32_t>(i % static_cast<std::size_t>(kWidth)),
                                    static_cast<std::int32_t>(i / static_cast<std::size_t>(kWidth)));
    p[0] = rgb[3 * i], p[1] = rgb[3 * i + 1], p[2] = rgb[3 * i + 2], p[3] = 255;
  }
  std::size_t outlines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto app = hostsim::Application::Create();
    app->calls.SetRecording(false);
    auto document = app->OpenDocument(210 / 25.4, 297 / 25.4);
    auto& page = *document->pages.front();
    auto picture = page.activeLayer->Add(hostsim::Shape::Picture(raster, {20 / 25.4, 200 / 25.4}, kWidthMm / 25.4,
                                                                 kHeightMm / 25.4, "sticker"));
    app->SetSelection({picture});
    VGCore::IVGAppPlugin* object = nullptr;
    AttachPluginFor(*edition, &object);
    auto* plugin = static_cast<CVGAppPlugin*>(object);
    plugin->application = hostsim::MakeApplicationHandle(app);
    state.ResumeTiming();

    CreateOutlineByTraceChain(*plugin, 2 / 25.4, chain);

    state.PauseTiming();
    auto cut = page.FindLayer(u"Cut Layer");
    outlines = cut ? cut->shapes.size() : 0;
    plugin->application = nullptr;
    plugin->Release();
    app.reset();
    state.ResumeTiming();
  }
  if (outlines != 1) state.SkipWithError("the trace did not give one outline");
  state.counters["pixels"] = static_cast<double>(kPixels);
}

}  // namespace

BENCHMARK(ConvertRgbToGreyFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeGaussianKernelFilter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BlurBitmapFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(ThresholdBitmapFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(DilateBitmapFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(ErodeBitmapFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(DilateBitmap3x3Filter)->Unit(benchmark::kMillisecond);
BENCHMARK(ErodeBitmap3x3Filter)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeChain, Velmora, BlurAndClosingChain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeChain, Quenrix, ThresholdAndClosingChain)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TraceMode, Velmora, &VelmoraEdition(), BlurAndClosingChain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(TraceMode, Quenrix, &QuenrixEdition(), ThresholdAndClosingChain)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_MAIN();
