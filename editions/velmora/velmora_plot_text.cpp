#include "editions/velmora/velmora_plot_text.h"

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

constexpr MarkHeaderCodes kTwoMarkCodes{6, 7};
constexpr MarkHeaderCodes kMarkFrameCodes{4, 5};  // four marks, and rows of marks cut in strips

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
    AppendRounded(line, plugin.DIAMETER * 0.5 + first.x + plugin.QR_DIST_X + plugin.QR_SIZE * 0.5);
  }
  line += ';';
}

PlotPieces PageWithMarks(CVGAppPlugin& plugin, const PlotFileFormat& format, const ToolValues& tool,
                         const std::string& job, const MarkList& marks, CutPathList crease, CutPathList cut) {
  const Point2D first = marks.front();
  const Point2D last = marks.back();
  const bool two = marks.size() == 2;
  const MarkHeaderCodes& codes = two ? kTwoMarkCodes : kMarkFrameCodes;
  const int code = job.empty() ? codes.withoutJob : codes.withJob;
  ReadPageSize(plugin);

  PlotPieces pieces;
  pieces.psLine = PageSizeLine(plugin, first);
  AppendMarkTail(pieces.psLine, plugin, codes, job, first);
  // Two marks span the page's height; four or more the rows' distance.
  pieces.mdLine = MoveLine(two ? RoundedPlotUnits(plugin.pageHeight) : RoundedPlotUnits(last.y - first.y),
                           RoundedPlotUnits(last.x - first.x));
  AppendNumber(pieces.mdLine, code);

  if (marks.size() <= 4) {
    pieces.mdLine += ';';
    pieces.body = "IN;PA;";
    AppendPenBodies(pieces.body, TranslatePaths(std::move(crease), first), TranslatePaths(std::move(cut), first),
                    format, tool);
    return pieces;
  }

  const std::size_t strips = marks.size() / 2 - 1;
  pieces.mdLine += ',';
  AppendNumber(pieces.mdLine, static_cast<std::int64_t>(strips));
  pieces.mdLine += ';';
  const CutStripList creaseStrips = BuildCutStrips(crease, marks, plugin.PAGE_SEG_OVERCUT);
  const CutStripList cutStrips = BuildCutStrips(cut, marks, plugin.PAGE_SEG_OVERCUT);
  for (std::size_t i = 0; i < strips; ++i) {
    // From the left mark of the strip's upper row to the right mark of its lower row.
    const Point2D origin = marks[2 * i];
    const Point2D corner = marks[2 * i + 3];
    const std::int32_t dy = RoundedPlotUnits(corner.y - origin.y);
    std::string& body = pieces.body;
    body += MoveLine(dy, RoundedPlotUnits(corner.x - origin.x));
    AppendNumber(body, static_cast<std::int64_t>(i));
    body += ";IN;PA;";
    AppendPenBodies(body, TranslatePaths(creaseStrips[i], origin), TranslatePaths(cutStrips[i], origin), format,
                    tool);
    body += "PU";
    AppendNumber(body, dy);
    body += ",0;PG;";
  }
  return pieces;
}

}  // namespace

const PlotFileFormat kVelmoraPlotFile{
    .noMarksCode = 3,
    .chains = {.tolerance = Millimetres(0.0125),
               .accepted = kFirstEditionStepRange,
               .crease = {0.0125, kRowSortSteps},
               .cut = {0.0125, kRowSortNestedSteps},
               .printableLayer = {0.025, kRowSortClosedStartSteps}},
    .sameCoordinate = NearlyEqual,
    .swivel = SwivelArcs::BetweenPaths,
};

std::string BuildPlotText(CVGAppPlugin& plugin) {
  const PlotFileFormat& format = kVelmoraPlotFile;
  const std::string job = AnsiFromWide(FindQRJobNumber(plugin).c_str());
  const MarkList marks = CollectMarks(plugin.application, plugin.markLayerName);
  CreaseAndCut paths = ReadCreaseAndCut(plugin, format);
  const ToolValues tool = PlotToolValues(plugin);
  if (marks.size() % 2 != 0) return {};
  PlotPieces pieces =
      marks.empty() ? PageWithoutMarks(plugin, format, tool)
                    : PageWithMarks(plugin, format, tool, job, marks, std::move(paths.crease), std::move(paths.cut));
  return JoinPlotText(std::move(pieces), plugin.PS_HEADER);
}
