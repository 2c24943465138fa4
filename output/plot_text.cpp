/*
 * Builds the whole plot text as one string for the format constant below. It reads the marks, the
 * job number and the crease and cut layers, writes a PS line, an MD line and a body as separate
 * strings, and joins them. No marks walks the printable layers. Two or four marks give one body,
 * and six or more give one strip per pair of neighbouring mark rows, each strip with its own MD
 * line and page command.
 */
#include "output/plot_text.h"

#include <array>

#include "marks/qr_job_number.h"
#include "output/cut_strips.h"
#include "output/mark_list.h"
#include "output/path_cleanup.h"
#include "output/path_measures.h"
#include "output/path_ordering.h"
#include "output/plot_units.h"
#include "plugin/host_queries.h"
#include "plugin/text_conversion.h"
#include "plugin/vgapp_plugin.h"

namespace {

// Sort tables for crease, cut and printable layers; only the cut table orders inner paths first,
// and cut and layers also rotate closed starts.
constexpr std::array<PathStep, 2> kCreaseSortSteps{SortPathsByRows, OrientOpenPaths};
constexpr std::array<PathStep, 4> kCutSortSteps{SortPathsByRows, OrderInnerPathsFirst, RotateClosedPathStarts,
                                                OrientOpenPaths};
constexpr std::array<PathStep, 3> kLayerSortSteps{SortPathsByRows, RotateClosedPathStarts, OrientOpenPaths};

// The pieces of the file joined without separators.
struct PlotPieces {
  std::string psLine;
  std::string mdLine;
  std::string body;
};

void AppendRounded(std::string& text, double inches) { AppendNumber(text, RoundedPlotUnits(inches)); }
void AppendTruncated(std::string& text, double inches) { AppendNumber(text, TruncatedPlotUnits(inches)); }

// "PS" page height and width, then the header's corner, y first.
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

// The PS line's tail for a page with marks: the code, the mark diameter and, with a job
// number, the number, the QR code's size and its centre from the page's top and left edges.
void AppendMarkTail(std::string& line, const CVGAppPlugin& plugin, const MarkHeaderCodes& codes,
                    const std::string& job, Point2D first) {
  AppendNumber(line, job.empty() ? codes.withoutJob : codes.withJob);
  line += ',';
  AppendTruncated(line, plugin.DIAMETER);
  if (!job.empty()) {
    line += ',';
    line += job;
    line += ',';
    AppendTruncated(line, plugin.QR_SIZE);
    line += ',';
    AppendRounded(line, plugin.QR_DIST_Y + first.y);
    line += ',';
    // Worked example in inches: with diameter 0.2, first.x 0.5, QR_DIST_X 0.3 and QR_SIZE 0.4, the
    // centre's x is 0.1 + 0.5 + 0.3 + 0.2 = 1.1.
    AppendRounded(line, plugin.DIAMETER * 0.5 + first.x + plugin.QR_DIST_X + plugin.QR_SIZE * 0.5);
  }
  line += ';';
}

std::string MoveLine(std::int32_t height, std::int32_t width) {
  std::string line = "MD0,0,";
  AppendNumber(line, height);
  line += ',';
  AppendNumber(line, width);
  line += ',';
  return line;
}

// Crease under pen 1, then cut under pen 2, each without pen selects of its own.
void AppendPenBodies(std::string& body, const CutPathList& crease, const CutPathList& cut,
                     const PlotFileFormat& format) {
  const PathRunStyle runs{PenSelects::None, format.sameCoordinate};
  body += "SP1;";
  AppendPathRuns(body, crease, runs);
  body += "SP2;";
  AppendPathRuns(body, cut, runs);
}

struct ToolValues {
  double knife;
  double close;
};

PlotPieces PageWithoutMarks(CVGAppPlugin& plugin, const PlotFileFormat& format, const ToolValues& tool) {
  CutPathList all = ReadPrintableLayerPaths(plugin.application, format.chains, plugin.AUTO_SORT_ENABLE);
  if (plugin.splitDashes) all = SplitDashedPaths(std::move(all));
  const Point2D corner = PathListMinCorner(all);
  // The page size is refreshed after the layer walk and before the header fields read it.
  ReadPageSize(plugin);

  PlotPieces pieces;
  pieces.psLine = PageSizeLine(plugin, corner);
  AppendNumber(pieces.psLine, format.codes.noMarks);
  pieces.psLine += ';';
  pieces.mdLine = MoveLine(RoundedPlotUnits(plugin.pageHeight), RoundedPlotUnits(plugin.pageWidth));
  AppendNumber(pieces.mdLine, format.codes.noMarks);
  pieces.mdLine += ';';
  pieces.body = "IN;PA;";
  // Here the pens come from the paths, unlike marked pages, where crease and cut are fixed to pens
  // 1 and 2.
  AppendPathRuns(pieces.body,
                 ApplyToolOffsets(TranslatePaths(std::move(all), corner), tool.knife, tool.close, format.swivel),
                 {PenSelects::FromPaths, format.sameCoordinate});
  return pieces;
}

PlotPieces PageWithMarks(CVGAppPlugin& plugin, const PlotFileFormat& format, const ToolValues& tool,
                         const std::string& job, const MarkList& marks, CutPathList crease, CutPathList cut) {
  const Point2D first = marks.front();
  const Point2D last = marks.back();
  const bool two = marks.size() == 2;
  // Two marks pick twoMarks, four or more pick markFrame; with the table below, four marks and a
  // job give code 5.
  const MarkHeaderCodes& codes = two ? format.codes.twoMarks : format.codes.markFrame;
  const int code = job.empty() ? codes.withoutJob : codes.withJob;
  ReadPageSize(plugin);

  PlotPieces pieces;
  pieces.psLine = PageSizeLine(plugin, first);
  AppendMarkTail(pieces.psLine, plugin, codes, job, first);
  // Two marks span the page's height; four or more the rows' distance.
  pieces.mdLine = MoveLine(two ? RoundedPlotUnits(plugin.pageHeight) : RoundedPlotUnits(last.y - first.y),
                           RoundedPlotUnits(last.x - first.x));
  // The code is left open: a semicolon closes it for one body, or a comma and the strip count
  // follow.
  AppendNumber(pieces.mdLine, code);

  // Two or four marks write one body translated to the first mark; the crease gets no tool
  // offsets, the cut does.
  if (marks.size() <= 4) {
    pieces.mdLine += ';';
    pieces.body = "IN;PA;";
    AppendPenBodies(pieces.body, TranslatePaths(std::move(crease), first),
                    ApplyToolOffsets(TranslatePaths(std::move(cut), first), tool.knife, tool.close, format.swivel),
                    format);
    return pieces;
  }

  // Marks come in pairs per row, and each strip spans two neighbouring rows: six marks make three
  // rows and two strips.
  const std::size_t strips = marks.size() / 2 - 1;
  pieces.mdLine += ',';
  AppendNumber(pieces.mdLine, static_cast<std::int64_t>(strips));
  pieces.mdLine += ';';
  // Both layers are split into strips once, with the overcut setting, before any strip body is
  // written, and are then indexed by the strip loop.
  const CutStripList creaseStrips = BuildCutStrips(crease, marks, plugin.PAGE_SEG_OVERCUT);
  const CutStripList cutStrips = BuildCutStrips(cut, marks, plugin.PAGE_SEG_OVERCUT);
  for (std::size_t i = 0; i < strips; ++i) {
    // From the left mark of the strip's upper row to the right mark of its lower row.
    const Point2D origin = marks[2 * i];
    // For six marks, strip 1 runs from marks[2] to marks[5]; the last strip's corner is always the
    // last mark, index 2 * strips + 1.
    const Point2D corner = marks[2 * i + 3];
    const std::int32_t dy = RoundedPlotUnits(corner.y - origin.y);
    std::string& body = pieces.body;
    body += MoveLine(dy, RoundedPlotUnits(corner.x - origin.x));
    AppendNumber(body, static_cast<std::int64_t>(i));
    body += ";IN;PA;";
    AppendPenBodies(body, TranslatePaths(creaseStrips[i], origin),
                    ApplyToolOffsets(TranslatePaths(cutStrips[i], origin), tool.knife, tool.close, format.swivel),
                    format);
    // Each strip ends with a pen-up at y dy and x 0, then a page command.
    body += "PU";
    AppendNumber(body, dy);
    body += ",0;PG;";
  }
  return pieces;
}

}  // namespace

// Code 3 for no marks; 6 and 7 for two marks and 4 and 5 for mark frames, each pair without and
// with a job. Printable layers flatten with twice the crease and cut step.
const PlotFileFormat kVelmoraPlotFile{
    .codes = {.noMarks = 3, .twoMarks = {6, 7}, .markFrame = {4, 5}},
    .chains = {.tolerance = Millimetres(0.0125),
               .accepted = kFirstEditionStepRange,
               .crease = {0.0125, kCreaseSortSteps},
               .cut = {0.0125, kCutSortSteps},
               .printableLayer = {0.025, kLayerSortSteps}},
    .sameCoordinate = NearlyEqual,
    .swivel = SwivelArcs::BetweenPaths,
};

std::string BuildPlotText(CVGAppPlugin& plugin) {
  const PlotFileFormat& format = kVelmoraPlotFile;
  const std::string job = AnsiFromWide(FindQRJobNumber(plugin).c_str());
  const MarkList marks = CollectMarks(plugin.application, plugin.markLayerName);

  const bool sort = plugin.AUTO_SORT_ENABLE;
  CutPathList crease = ReadChainPaths(plugin.application, plugin.creaseLayerName, format.chains.crease,
                                      format.chains, sort);
  if (plugin.splitDashes) crease = SplitDashedPaths(std::move(crease));
  CutPathList cut = ReadChainPaths(plugin.application, plugin.cutLayerName, format.chains.cut, format.chains, sort);
  if (plugin.splitDashes) cut = SplitDashedPaths(std::move(cut));

  const ToolValues tool{plugin.KNIFE_OFFSET_ENABLE ? plugin.KNIFE_OFFSET : 0.0,
                        plugin.CLOSE_OFFSET_ENABLE ? plugin.CLOSE_OFFSET : 0.0};
  // The odd-count check comes after the layers are read, so the Crease and Cut shapes are prepared
  // even when the text is empty.
  if (marks.size() % 2 != 0) return {};
  const PlotPieces pieces = marks.empty()
                                ? PageWithoutMarks(plugin, format, tool)
                                : PageWithMarks(plugin, format, tool, job, marks, std::move(crease), std::move(cut));
  // Without the PS header the text starts at the MD line; both forms end with the same pen-up and
  // page.
  if (!plugin.PS_HEADER) return pieces.mdLine + pieces.body + "PU;!PG;";
  return pieces.psLine + pieces.mdLine + pieces.body + "PU;!PG;";
}
