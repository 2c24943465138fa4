// Split & Remove Duplicates and Reconnect Crease & Cut on the simulated host, for grids of
// rectangles 2 mm apart (four pieces each, no two alike), by the number of pieces. Both read each
// piece once and compare only pieces that lie near each other, so the instructions per piece stay
// flat from one size to the next (callgrind counts them); what grows is the time the host takes
// to reach its shapes once they no longer fit in the cache.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "editions/velmora/velmora_edition.h"
#include "hostsim/handles.h"
#include "plugin/units.h"
#include "plugin/vgapp_plugin.h"
#include "tests/plugin/plugin_handle.h"
#include "toolbox/toolbox_operations.h"

namespace {

struct Host {
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  PluginHandle plugin;
  std::shared_ptr<hostsim::Document> document;

  explicit Host(int rectangles) {
    app->calls.SetRecording(false);
    const int columns = static_cast<int>(std::ceil(std::sqrt(rectangles)));
    const double size = Millimetres(10), pitch = Millimetres(12);
    document = app->OpenDocument(columns * pitch + 1, columns * pitch + 1);
    auto layer = document->activePage->layers.front();
    for (int k = 0; k < rectangles; ++k) {
      const double left = (k % columns) * pitch + 0.5, top = (k / columns) * pitch + 0.5 + size;
      app->AddToSelection(layer->Add(hostsim::Shape::Rectangle({left, top}, {left + size, top - size})));
    }
    plugin->application = hostsim::MakeApplicationHandle(app);
  }
  ~Host() { plugin->application = nullptr; }
};

void Report(benchmark::State& state, int pieces) {
  state.counters["pieces"] = pieces;
  state.counters["perPiece"] = benchmark::Counter(pieces, benchmark::Counter::kIsIterationInvariantRate |
                                                              benchmark::Counter::kInvert);
}

void Split(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0)), rectangles = pieces / 4;
  for (auto _ : state) {
    state.PauseTiming();
    Host host(rectangles);
    state.ResumeTiming();
    SplitAndRemoveDuplicates(*host.plugin);
    state.PauseTiming();
    if (host.document->activePage->FindLayer(u"Cut Layer")->shapes.size() != 4u * static_cast<unsigned>(rectangles))
      state.SkipWithError("pieces lost");
    state.ResumeTiming();
  }
  Report(state, pieces);
}

// The split pieces of every rectangle on the cut layer: each four form one closed chain.
void Reconnect(benchmark::State& state) {
  const int pieces = static_cast<int>(state.range(0)), rectangles = pieces / 4;
  for (auto _ : state) {
    state.PauseTiming();
    Host host(rectangles);
    SplitAndRemoveDuplicates(*host.plugin);
    state.ResumeTiming();
    ReconnectCreaseAndCut(*host.plugin);
    state.PauseTiming();
    if (host.document->activePage->FindLayer(u"Cut Layer")->shapes.size() != static_cast<unsigned>(rectangles))
      state.SkipWithError("chains lost");
    state.ResumeTiming();
  }
  Report(state, pieces);
}

}  // namespace

BENCHMARK(Split)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Reconnect)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
