#include "output/plot_pieces.h"

#include "output/path_cleanup.h"
#include "output/path_measures.h"
#include "output/plot_units.h"
#include "plugin/host_queries.h"
#include "plugin/vgapp_plugin.h"

ToolValues PlotToolValues(const CVGAppPlugin& plugin) {
  return {plugin.KNIFE_OFFSET_ENABLE ? plugin.KNIFE_OFFSET : 0.0, plugin.CLOSE_OFFSET_ENABLE ? plugin.CLOSE_OFFSET : 0.0};
}

CreaseAndCut ReadCreaseAndCut(CVGAppPlugin& plugin, const PlotFileFormat& format) {
  const PlotChains& chains = format.chains;
  const bool sort = plugin.AUTO_SORT_ENABLE;
  CreaseAndCut paths;
  paths.crease = ReadChainPaths(plugin.application, plugin.creaseLayerName, chains.crease, chains, sort);
  if (plugin.splitDashes) paths.crease = SplitDashedPaths(std::move(paths.crease));
  paths.cut = ReadChainPaths(plugin.application, plugin.cutLayerName, chains.cut, chains, sort);
  if (plugin.splitDashes) paths.cut = SplitDashedPaths(std::move(paths.cut));
  return paths;
}

void AppendRounded(std::string& text, double inches) { AppendNumber(text, RoundedPlotUnits(inches)); }
void AppendTruncated(std::string& text, double inches) { AppendNumber(text, TruncatedPlotUnits(inches)); }

std::string PageSizeLine(const CVGAppPlugin& plugin, Point2D corner) {
  std::string line = "PS";
  AppendTruncated(line, plugin.pageHeight);
  line += ',';
  AppendTruncated(line, plugin.pageWidth);
  line += ',';
  AppendRounded(line, corner.y);
  line += ',';
  AppendRounded(line, corner.x);
  line += ',';
  return line;
}

std::string MoveLine(std::int32_t height, std::int32_t width) {
  std::string line = "MD0,0,";
  AppendNumber(line, height);
  line += ',';
  AppendNumber(line, width);
  line += ',';
  return line;
}

std::string JoinPlotText(PlotPieces&& pieces, bool psHeader) {
  std::string text = std::move(pieces.body);
  text.insert(0, psHeader ? pieces.psLine + pieces.mdLine : pieces.mdLine);
  text += kPlotEnd;
  return text;
}

PlotPieces PageWithoutMarks(CVGAppPlugin& plugin, const PlotFileFormat& format, const ToolValues& tool) {
  CutPathList all = ReadPrintableLayerPaths(plugin.application, format.chains, plugin.AUTO_SORT_ENABLE);
  if (plugin.splitDashes) all = SplitDashedPaths(std::move(all));
  const Point2D corner = PathListMinCorner(all);
  ReadPageSize(plugin);

  PlotPieces pieces;
  pieces.psLine = PageSizeLine(plugin, corner);
  AppendNumber(pieces.psLine, format.noMarksCode);
  pieces.psLine += ';';
  pieces.mdLine = MoveLine(RoundedPlotUnits(plugin.pageHeight), RoundedPlotUnits(plugin.pageWidth));
  AppendNumber(pieces.mdLine, format.noMarksCode);
  pieces.mdLine += ';';
  pieces.body = "IN;PA;";
  AppendPathRuns(pieces.body,
                 ApplyToolOffsets(TranslatePaths(std::move(all), corner), tool.knife, tool.close, format.swivel),
                 {PenSelects::FromPaths, format.sameCoordinate});
  return pieces;
}

void AppendPenBodies(std::string& body, const CutPathList& crease, CutPathList cut, const PlotFileFormat& format,
                     const ToolValues& tool) {
  const PathRunStyle runs{PenSelects::None, format.sameCoordinate};
  body += "SP1;";
  AppendPathRuns(body, crease, runs);
  body += "SP2;";
  AppendPathRuns(body, ApplyToolOffsets(std::move(cut), tool.knife, tool.close, format.swivel), runs);
}
