/*
 * Shared writers for plot files. They read the crease and cut layers through a format's chains,
 * turn the plugin's switches into tool offsets, and append header fields and pen-move bodies to a
 * PlotTextOut. PageWithoutMarks reads the printable layers, measures their corner and refreshes
 * the page size before writing its header and body. AppendPenBodies writes crease, then cut. The
 * PS and MD writers end on a comma, leaving the code that follows to the caller.
 */
#include "output/plot_pieces.h"

#include "output/path_cleanup.h"
#include "output/path_measures.h"
#include "output/plot_units.h"
#include "plugin/host_queries.h"
#include "plugin/vgapp_plugin.h"

ToolValues PlotToolValues(const CVGAppPlugin& plugin) {
  // A switched-off offset gives 0, so ApplyToolOffsets gets no knife or close offset for it.
  return {plugin.KNIFE_OFFSET_ENABLE ? plugin.KNIFE_OFFSET : 0.0, plugin.CLOSE_OFFSET_ENABLE ? plugin.CLOSE_OFFSET : 0.0};
}

CreaseAndCut ReadCreaseAndCut(CVGAppPlugin& plugin, const PlotFileFormat& format) {
  const PlotChains& chains = format.chains;
  const bool sort = plugin.AUTO_SORT_ENABLE;
  CreaseAndCut paths;
  paths.crease = ReadChainPaths(plugin.application, plugin.creaseLayerName, chains.crease, chains, sort);
  // Dashes are split after the chain, so they are split in the sorted list with its zero segments
  // already removed.
  if (plugin.splitDashes) paths.crease = SplitDashedPaths(std::move(paths.crease));
  paths.cut = ReadChainPaths(plugin.application, plugin.cutLayerName, chains.cut, chains, sort);
  if (plugin.splitDashes) paths.cut = SplitDashedPaths(std::move(paths.cut));
  return paths;
}

void AppendRounded(PlotTextOut& out, double inches) { out.AppendNumber(RoundedPlotUnits(inches)); }
void AppendTruncated(PlotTextOut& out, double inches) { out.AppendNumber(TruncatedPlotUnits(inches)); }

void AppendPageSize(PlotTextOut& out, const CVGAppPlugin& plugin, Point2D corner) {
  out.Append("PS");
  AppendTruncated(out, plugin.pageHeight);
  out.Append(',');
  AppendTruncated(out, plugin.pageWidth);
  out.Append(',');
  AppendRounded(out, corner.y);
  out.Append(',');
  AppendRounded(out, corner.x);
  out.Append(',');
}

void AppendMove(PlotTextOut& out, std::int32_t height, std::int32_t width) {
  out.Append("MD0,0,");
  out.AppendNumber(height);
  out.Append(',');
  out.AppendNumber(width);
  out.Append(',');
}

void PageWithoutMarks(PlotTextOut& out, CVGAppPlugin& plugin, const PlotFileFormat& format, const ToolValues& tool,
                      bool psHeader) {
  CutPathList all = ReadPrintableLayerPaths(plugin.application, format.chains, plugin.AUTO_SORT_ENABLE);
  if (plugin.splitDashes) all = SplitDashedPaths(std::move(all));
  // The corner is taken from the paths before translation; it goes into the PS header and is the
  // shift applied to the body.
  const Point2D corner = PathListMinCorner(all);
  ReadPageSize(plugin);

  if (psHeader) {
    AppendPageSize(out, plugin, corner);
    out.AppendNumber(format.noMarksCode);
    out.Append(';');
  }
  AppendMove(out, RoundedPlotUnits(plugin.pageHeight), RoundedPlotUnits(plugin.pageWidth));
  // The same code closes the MD line whether or not the PS line was written.
  out.AppendNumber(format.noMarksCode);
  out.Append(";IN;PA;");
  AppendPathRuns(out,
                 ApplyToolOffsets(TranslatePaths(std::move(all), corner), tool.knife, tool.close, format.swivel),
                 {PenSelects::FromPaths, format.sameCoordinate});
}

void AppendPenBodies(PlotTextOut& out, const CutPathList& crease, CutPathList cut, const PlotFileFormat& format,
                     const ToolValues& tool) {
  const PathRunStyle runs{PenSelects::None, format.sameCoordinate};
  out.Append("SP1;");
  AppendPathRuns(out, crease, runs);
  out.Append("SP2;");
  AppendPathRuns(out, ApplyToolOffsets(std::move(cut), tool.knife, tool.close, format.swivel), runs);
}
