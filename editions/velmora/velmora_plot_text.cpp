/*
 * Builds Velmora's cutter job text for the active page. BuildPlotText reads the job number, the
 * marks and the Crease and Cut paths from the host first. It then picks a form by mark count:
 * PageWithoutMarks for none, PageWithMarks for two or four as one body, and one body per strip
 * between neighbouring mark rows for six or more. AppendMarkTail writes the header's tail, and
 * kVelmoraPlotFile fixes the tolerances and path orders that every form is given.
 */
#include "editions/velmora/velmora_plot_text.h"

#include <string>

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
void AppendMarkTail(PlotTextOut& out, const CVGAppPlugin& plugin, const MarkHeaderCodes& codes,
                    const std::string& job, Point2D first) {
  out.AppendNumber(job.empty() ? codes.withoutJob : codes.withJob);
  out.Append(',');
  AppendTruncated(out, plugin.DIAMETER);
  if (!job.empty()) {
    out.Append(',');
    out.Append(job);
    out.Append(',');
    AppendTruncated(out, plugin.QR_SIZE);
    out.Append(',');
    // Worked example: QR_DIST_Y 0.5 with the first mark at y 1.2 gives a centre of 1.7.
    AppendRounded(out, plugin.QR_DIST_Y + first.y);
    out.Append(',');
    // The centre lies right of the mark's edge: DIAMETER 0.2, first.x 0.5, QR_DIST_X 0.1 and
    // QR_SIZE 0.4 give 0.1 + 0.5 + 0.1 + 0.2 = 0.9.
    AppendRounded(out, plugin.DIAMETER * 0.5 + first.x + plugin.QR_DIST_X + plugin.QR_SIZE * 0.5);
  }
  out.Append(';');
}

void PageWithMarks(PlotTextOut& out, CVGAppPlugin& plugin, const PlotFileFormat& format, const ToolValues& tool,
                   const std::string& job, const MarkList& marks, CutPathList crease, CutPathList cut) {
  // Needs a non-empty list; BuildPlotText calls this only with an even, non-zero count.
  const Point2D first = marks.front();
  const Point2D last = marks.back();
  const bool two = marks.size() == 2;
  const MarkHeaderCodes& codes = two ? kTwoMarkCodes : kMarkFrameCodes;
  const int code = job.empty() ? codes.withoutJob : codes.withJob;
  // Must run before the move below, which reads pageHeight when there are two marks.
  ReadPageSize(plugin);

  if (plugin.PS_HEADER) {
    AppendPageSize(out, plugin, first);
    AppendMarkTail(out, plugin, codes, job, first);
  }
  // Two marks span the page's height; four or more the rows' distance.
  AppendMove(out, two ? RoundedPlotUnits(plugin.pageHeight) : RoundedPlotUnits(last.y - first.y),
             RoundedPlotUnits(last.x - first.x));
  out.AppendNumber(code);

  // Two or four marks give one body, with every path shifted so that the first mark is the origin.
  if (marks.size() <= 4) {
    out.Append(";IN;PA;");
    AppendPenBodies(out, TranslatePaths(std::move(crease), first), TranslatePaths(std::move(cut), first), format,
                    tool);
    return;
  }

  // Marks come in rows of two: six marks make three rows and two strips, and eight make four rows
  // and three strips.
  const std::size_t strips = marks.size() / 2 - 1;
  out.Append(',');
  out.AppendNumber(static_cast<std::int64_t>(strips));
  out.Append(';');
  const CutStripList creaseStrips = BuildCutStrips(crease, marks, plugin.PAGE_SEG_OVERCUT);
  const CutStripList cutStrips = BuildCutStrips(cut, marks, plugin.PAGE_SEG_OVERCUT);
  for (std::size_t i = 0; i < strips; ++i) {
    // From the left mark of the strip's upper row to the right mark of its lower row.
    const Point2D origin = marks[2 * i];
    // With six marks, strip 1 runs from marks[2] to marks[5], the last index, so the reads stay in
    // range for any even count.
    const Point2D corner = marks[2 * i + 3];
    const std::int32_t dy = RoundedPlotUnits(corner.y - origin.y);
    AppendMove(out, dy, RoundedPlotUnits(corner.x - origin.x));
    out.AppendNumber(static_cast<std::int64_t>(i));
    out.Append(";IN;PA;");
    AppendPenBodies(out, TranslatePaths(creaseStrips[i], origin), TranslatePaths(cutStrips[i], origin), format, tool);
    // Pen up, a move of dy along y with x at 0, then PG advances to the next strip.
    out.Append("PU");
    out.AppendNumber(dy);
    out.Append(",0;PG;");
  }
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

void BuildPlotText(CVGAppPlugin& plugin, PlotTextOut& out) {
  const PlotFileFormat& format = kVelmoraPlotFile;
  // Everything is read from the host before the odd-count check, so the layer reads happen in
  // every case and a host failure raises before out is touched.
  const std::string job = AnsiFromWide(FindQRJobNumber(plugin).c_str());
  const MarkList marks = CollectMarks(plugin.application, plugin.markLayerName);
  CreaseAndCut paths = ReadCreaseAndCut(plugin, format);
  const ToolValues tool = PlotToolValues(plugin);
  // An odd count leaves out unchanged, without even kPlotEnd.
  if (marks.size() % 2 != 0) return;
  if (marks.empty()) {
    PageWithoutMarks(out, plugin, format, tool, plugin.PS_HEADER);
  } else {
    PageWithMarks(out, plugin, format, tool, job, marks, std::move(paths.crease), std::move(paths.cut));
  }
  out.Append(kPlotEnd);
}
