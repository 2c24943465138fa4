/*
 * Reads one named layer's paths through an edition's chain: flattening, then the sort steps when
 * sorting is on, then zero-segment removal. It also gathers every printable layer's paths in page
 * order through the printable-layer chain, appending each layer's list to one result.
 */
#include "output/plot_chains.h"

#include <iterator>
#include <string>

#include "output/layer_path_reader.h"
#include "output/path_cleanup.h"
#include "plugin/host_queries.h"
#include "plugin/text_conversion.h"

CutPathList ReadChainPaths(const HostApplicationPtr& application, const char* layerName, const PathChain& chain,
                           const PlotChains& chains, bool autoSort) {
  CutPathList paths = ReadLayerPaths(application, layerName, chain.step, chains.tolerance, chains.accepted);
  if (autoSort) {
    // Each step consumes the whole list and returns the new one, so the steps run in the span's
    // order.
    for (PathStep step : chain.sortSteps) paths = step(std::move(paths));
  }
  return RemoveZeroSegments(std::move(paths));
}

CutPathList ReadPrintableLayerPaths(const HostApplicationPtr& application, const PlotChains& chains, bool autoSort) {
  CutPathList all;
  ForEachPageLayer(*application, [&](const HostLayerPtr& layer) {
    if (layer->GetPrintable() == 0) return;
    const std::string name = AnsiFromWide(layer->GetName().c_str());
    CutPathList paths = ReadChainPaths(application, name.c_str(), chains.printableLayer, chains, autoSort);
    all.insert(all.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
  });
  return all;
}
