#include "output/plot_chains.h"

#include <iterator>
#include <string>

#include "output/layer_path_reader.h"
#include "output/path_cleanup.h"
#include "platform/bstr_t.h"

namespace {

HostLayersPtr PageLayers(const HostApplicationPtr& application) {
  return application->GetActiveDocument()->GetActivePage()->GetLayers();
}

HostLayerPtr ActiveLayer(const HostApplicationPtr& application) {
  return application->GetActiveDocument()->GetActivePage()->GetActiveLayer();
}

}  // namespace

CutPathList ReadChainPaths(const HostApplicationPtr& application, const char* layerName, const PathChain& chain,
                           const PlotChains& chains, bool autoSort) {
  CutPathList paths = ReadLayerPaths(application, layerName, chain.step, chains.tolerance, chains.accepted);
  if (autoSort) {
    for (PathStep step : chain.sortSteps) paths = step(std::move(paths));
  }
  return RemoveZeroSegments(std::move(paths));
}

CutPathList ReadPrintableLayerPaths(const HostApplicationPtr& application, const PlotChains& chains, bool autoSort) {
  CutPathList all;
  const LONG count = PageLayers(application)->GetCount();
  PageLayers(application)->GetFirstLayer()->Activate();
  for (LONG i = 1; i <= count; ++i) {
    HostLayerPtr layer = ActiveLayer(application);
    if (layer->GetPrintable() != 0) {
      const std::string name = ToAnsi(layer->GetName().view());
      CutPathList paths = ReadChainPaths(application, name.c_str(), chains.printableLayer, chains, autoSort);
      all.insert(all.end(), std::make_move_iterator(paths.begin()), std::make_move_iterator(paths.end()));
    }
    if (i < count) layer->GetNextLayer(1)->Activate();
  }
  return all;
}
