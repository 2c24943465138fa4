// BuildPlotText end to end through the simulated host on the label sheets of the cut chain
// benchmark: the job number lookup, the mark list, reading, converting and flattening the Cut
// layer's shapes through the host interfaces, the whole chain with sorting and both offsets,
// and the text, collected in memory from the chunks it is written in. The document is laid out
// afresh before each run (outside the timing), because the reader converts and breaks apart the
// shapes it reads.
//
// WholeProgram runs the `hostsim` program as a user does, from process start to exit with the
// plot file written, through the sheet's JSON document; its time is the process's wall time and
// peak_MB its peak resident memory (run it before the in-process benchmarks, as the default order
// does: the figure is at least this process's own peak). The plot files stay in bench-work/ of
// the build tree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "hostsim/handles.h"
#include "label_sheet.h"
#include "editions/velmora/velmora_plot_text.h"
#include "editions/velmora/velmora_edition.h"
#include "plugin/vgapp_plugin.h"
#include "sheet_on_host.h"
#include "whole_program.h"

namespace {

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

    std::string text;
    PlotTextOut out([&text](std::string_view chunk) { text += chunk; });
    BuildPlotText(*plugin, out);
    out.Flush();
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

// Arguments: labels, and 1 for the shuffled order.
void WholeProgram(benchmark::State& state) {
  const auto labels = static_cast<std::size_t>(state.range(0));
  const bool shuffled = state.range(1) != 0;
  const std::filesystem::path folder = std::filesystem::path(TAVRO_BENCH_WORK_DIR) /
                                       (std::to_string(labels) + (shuffled ? "-shuffled" : "-grid"));
  PrepareWholeProgramRun(folder, labels, shuffled);
  double peak = 0;
  for (auto _ : state) {
    const ProgramRunFigures run = RunWholeProgram(folder);
    if (run.status != 0) {
      state.SkipWithError(("hostsim failed, see " + (folder / "hostsim-output.txt").string()).c_str());
      break;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakMegabytes);
  }
  state.counters["peak_MB"] = peak;
  state.SetLabel(WholeProgramPlotFile(folder).string());
}

}  // namespace

BENCHMARK(WholeProgram)
    ->ArgsProduct({{100, 1000, 5000, 10000}, {0, 1}})
    ->Args({100000, 0})
    ->ArgNames({"labels", "shuffled"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FourMarks)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ThreeStrips)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
