// Commands whose host work is linear on a real host, on the simulated host: Create Outline in
// contour mode over many stickers, a Mobius row and a Label Lines grid of many columns, and the
// segmented marks on rolls of growing length. Each host operation costs in proportion to its own
// input and output, so every one of these grows about tenfold for ten times the work.
#include <benchmark/benchmark.h>

#include <memory>

#include "editions/velmora/velmora_edition.h"
#include "hostsim/handles.h"
#include "marks/circle_marks.h"
#include "plugin/command_handlers.h"
#include "plugin/units.h"
#include "plugin/vgapp_plugin.h"
#include "tests/plugin/plugin_handle.h"
#include "toolbox/toolbox_operations.h"

namespace {

// A page of the given size in the simulated host, Velmora's plug-in object on it, no call log.
struct Host {
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  PluginHandle plugin;
  std::shared_ptr<hostsim::Document> document;

  Host(double width, double height) {
    app->calls.SetRecording(false);
    document = app->OpenDocument(width, height);
    plugin->application = hostsim::MakeApplicationHandle(app);
  }
  ~Host() { plugin->application = nullptr; }

  std::shared_ptr<hostsim::Layer> artwork() const { return document->activePage->layers.front(); }
  std::size_t CutShapes() const {
    auto cut = document->activePage->FindLayer(u"Cut Layer");
    return cut ? cut->shapes.size() : 0;
  }
};

// n round-cornered stickers of 10 x 8 mm in rows of 100, all selected, outlined by the contour.
void CreateOutlineContour(benchmark::State& state) {
  const int stickers = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const int rows = (stickers + 99) / 100;
    Host host(Millimetres(12 * 100 + 20), Millimetres(10 * rows + 20));
    for (int k = 0; k < stickers; ++k) {
      const double left = Millimetres(10 + 12 * (k % 100)), top = Millimetres(18 + 10 * (k / 100));
      auto sticker = host.artwork()->Add(hostsim::Shape::Rectangle({left, top}, {left + Millimetres(10), top - Millimetres(8)}));
      sticker->cornerRadii() = {Millimetres(1), Millimetres(1), Millimetres(1), Millimetres(1)};
      host.app->AddToSelection(sticker);
    }
    host.plugin->OUTLINE_OFFSET = Millimetres(1);
    state.ResumeTiming();
    CreateOutlineByContour(*host.plugin, host.plugin->OUTLINE_OFFSET);
    state.PauseTiming();
    if (host.CutShapes() != static_cast<std::size_t>(stickers)) state.SkipWithError("outlines lost");
    state.ResumeTiming();
  }
  state.counters["stickers"] = stickers;
}

// One row of n columns of a 2 x 10 mm artwork; the page is as wide as the row.
template <class Generate>
void OneRow(benchmark::State& state, Generate generate) {
  const int columns = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Host host(Millimetres(2.0 * columns + 40), Millimetres(40));
    host.app->Select(host.artwork()->Add(hostsim::Shape::Rectangle({0.1, 0.5}, {0.1 + Millimetres(2), 0.5 - Millimetres(10)})));
    state.ResumeTiming();
    generate(*host.plugin, columns);
    state.PauseTiming();
    if (host.CutShapes() == 0) state.SkipWithError("nothing cut");
    state.ResumeTiming();
  }
  state.counters["columns"] = columns;
}

void MobiusRow(benchmark::State& state) {
  OneRow(state, [](CVGAppPlugin& plugin, int columns) { GenerateMobiusStrip(plugin, false, columns, 1, 0.0); });
}

void LabelLinesRow(benchmark::State& state) {
  OneRow(state, [](CVGAppPlugin& plugin, int columns) {
    GenerateLabelLines(plugin, 0.0, false, 0.0, columns, 0.0, 1, 0.0);
  });
}

// The segmented circle marks on a 210 mm wide roll of n metres, a segment every 100 mm.
void SegmentedMarks(benchmark::State& state) {
  const int metres = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Host host(Millimetres(210), Millimetres(1000.0 * metres));
    host.plugin->PAGE_SEG_ENABLE = true;
    state.ResumeTiming();
    DrawSegmentedCircleMarks(*host.plugin);
    state.PauseTiming();
    if (!host.document->activePage->FindLayer(u"Mark Layer")) state.SkipWithError("no marks");
    state.ResumeTiming();
  }
  state.counters["metres"] = metres;
}

}  // namespace

BENCHMARK(CreateOutlineContour)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MobiusRow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(LabelLinesRow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SegmentedMarks)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
