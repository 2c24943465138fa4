// The whole cut chain of the plot file on a sheet of labels: flattening, row sort, nesting,
// start points, orientation, clean-up, dashes, the move to the first mark and the knife and
// overcut offsets.
#include <benchmark/benchmark.h>

#include "label_sheet.h"
#include "output/curve_flattening.h"
#include "output/path_cleanup.h"
#include "output/path_ordering.h"
#include "output/tool_offsets.h"
#include "plugin/units.h"

namespace {


void CutChain(benchmark::State& state, bool shuffled) {
  const CurvePathList sheet = LabelSheet(static_cast<std::size_t>(state.range(0)), shuffled);
  std::size_t segments = 0;
  for (auto _ : state) {
    CutPathList paths = FlattenCurvePaths(sheet, 0.0125, Millimetres(0.0125));
    paths = SortPathsByRows(std::move(paths));
    paths = OrderInnerPathsFirst(std::move(paths));
    paths = RotateClosedPathStarts(std::move(paths));
    paths = OrientOpenPaths(std::move(paths));
    paths = RemoveZeroSegments(std::move(paths));
    paths = SplitDashedPaths(std::move(paths));
    paths = TranslatePaths(std::move(paths), {Millimetres(10), Millimetres(10)});
    paths = ApplyToolOffsets(std::move(paths), Millimetres(0.3), Millimetres(0.5));
    segments = 0;
    for (const CutPath& p : paths) segments += p.size();
    benchmark::DoNotOptimize(paths.data());
  }
  state.counters["paths"] = static_cast<double>(sheet.size());
  state.counters["segments_out"] = static_cast<double>(segments);
}

void GridOrder(benchmark::State& state) { CutChain(state, false); }
void ShuffledOrder(benchmark::State& state) { CutChain(state, true); }

}  // namespace

BENCHMARK(GridOrder)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ShuffledOrder)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
