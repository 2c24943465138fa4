// Split & Remove Duplicates and Reconnect Crease & Cut on the simulated host, for grids of n
// rectangles 2 mm apart (4n pieces, no two alike). Both compare every pair of pieces, reading each
// value from the host anew, so their time grows with the square of n; with constant-time host
// calls the time per pair stays flat from one size to the next.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "editions/velmora/velmora_edition.h"
#include "hostsim/handles.h"
#include "plugin/units.h"
#include "plugin/vgapp_plugin.h"
#include "toolbox/toolbox_operations.h"

namespace {

struct Host {
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  CVGAppPlugin* plugin = nullptr;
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
    VGCore::IVGAppPlugin* object = nullptr;
    AttachPluginFor(VelmoraEdition(), &object);
    plugin = static_cast<CVGAppPlugin*>(object);
    plugin->application = hostsim::MakeApplicationHandle(app);
  }
  ~Host() {
    plugin->application = nullptr;
    plugin->Release();
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
};

void Report(benchmark::State& state, int rectangles) {
  const double pieces = 4.0 * rectangles;
  state.counters["pieces"] = pieces;
  state.counters["pairs"] = pieces * (pieces - 1) / 2;
  state.counters["perPair"] = benchmark::Counter(pieces * (pieces - 1) / 2,
                                                 benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void Split(benchmark::State& state) {
  const int rectangles = static_cast<int>(state.range(0));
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
  Report(state, rectangles);
}

// The split pieces of every rectangle on the cut layer: each four form one closed chain.
void Reconnect(benchmark::State& state) {
  const int rectangles = static_cast<int>(state.range(0));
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
  Report(state, rectangles);
}

}  // namespace

BENCHMARK(Split)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Reconnect)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
