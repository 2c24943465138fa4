// BuildPlotText end to end through the simulated host on the label sheets of the cut chain
// benchmark: the job number lookup, the mark list, reading, converting and flattening the Cut
// layer's shapes through the host interfaces, the whole chain with sorting and both offsets,
// and the text. The document is laid out afresh before each run (outside the timing), because
// the reader converts and breaks apart the shapes it reads.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "hostsim/handles.h"
#include "label_sheet.h"
#include "output/plot_text.h"
#include "plugin/velmora_edition.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr double kMargin = Millimetres(10);

struct SheetExtent {
  double width;
  double height;
};

SheetExtent ExtentOf(const CurvePathList& sheet) {
  SheetExtent extent{0, 0};
  for (const CurvePath& path : sheet) {
    for (const CurveSegment& s : path) {
      extent.width = std::max({extent.width, s.start.x, s.end.x});
      extent.height = std::max({extent.height, s.start.y, s.end.y});
    }
  }
  return {extent.width + kMargin, extent.height + kMargin};
}

// One closed curve shape per label outline or hole, in the host's frame (y up).
void LayOut(hostsim::Application& app, const CurvePathList& sheet, SheetExtent page, int markRows) {
  auto document = app.OpenDocument(page.width, page.height);
  auto& p = *document->activePage;
  auto marks = p.AddLayer(u"Mark Layer");
  for (int row = 0; row < markRows; ++row) {
    const double y = page.height - kMargin / 2 - (page.height - kMargin) * row / (markRows - 1);
    for (double x : {kMargin / 2, page.width - kMargin / 2}) {
      marks->Add(hostsim::Shape::Ellipse({x, y}, Millimetres(2.5), Millimetres(2.5), 0, 360));
    }
  }
  auto cut = p.AddLayer(u"Cut Layer");
  const auto host = [&](Point2D q) { return hostsim::Point{q.x, page.height - q.y}; };
  for (const CurvePath& path : sheet) {
    hostsim::SubPath sub;
    sub.closed = true;
    for (const CurveSegment& s : path) {
      sub.nodes.push_back(host(s.start));
      sub.segments.push_back({hostsim::SegmentType::Cubic, host(s.control1), host(s.control2)});
    }
    cut->Add(hostsim::Shape::FromCurve(hostsim::Curve({sub})));
  }
}

void PlotText(benchmark::State& state, int markRows) {
  const CurvePathList sheet = LabelSheet(static_cast<std::size_t>(state.range(0)), true);
  const SheetExtent page = ExtentOf(sheet);
  std::size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto app = hostsim::Application::Create();
    app->calls.SetRecording(false);
    LayOut(*app, sheet, page, markRows);
    VGCore::IVGAppPlugin* object = nullptr;
    AttachPluginFor(VelmoraEdition(), &object);
    auto* plugin = static_cast<CVGAppPlugin*>(object);
    plugin->application = hostsim::MakeApplicationHandle(app);
    plugin->AUTO_SORT_ENABLE = true;
    plugin->KNIFE_OFFSET_ENABLE = true;
    plugin->CLOSE_OFFSET_ENABLE = true;
    plugin->PAGE_SEG_OVERCUT = Millimetres(2);
    state.ResumeTiming();

    const std::string text = BuildPlotText(*plugin);
    benchmark::DoNotOptimize(text.data());

    state.PauseTiming();
    bytes = text.size();
    plugin->application = nullptr;
    plugin->Release();
    app.reset();
    state.ResumeTiming();
  }
  state.counters["paths"] = static_cast<double>(sheet.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Four marks: one body. Four rows of marks: three strips.
void FourMarks(benchmark::State& state) { PlotText(state, 2); }
void ThreeStrips(benchmark::State& state) { PlotText(state, 4); }

}  // namespace

BENCHMARK(FourMarks)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreeStrips)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
