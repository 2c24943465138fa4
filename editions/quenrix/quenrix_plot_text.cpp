/*
 * Produces the text of Quenrix's plot file. BuildQuenrixPlotText reads the QR job number, measures
 * the marks on the Mark layer and stores the measured size back into the plugin, then reads the
 * Crease and Cut paths and the tool values. It writes either the page without marks or a header
 * framed by the first and last mark followed by the translated pen bodies, and closes with
 * kPlotEnd. kQuenrixPlotFile holds the format values that these shared writers consult.
 */
#include "editions/quenrix/quenrix_plot_text.h"

#include <string>

#include "marks/qr_job_number.h"
#include "output/mark_list.h"
#include "output/path_cleanup.h"
#include "output/path_measures.h"
#include "output/plot_units.h"
#include "plugin/host_queries.h"
#include "plugin/text_conversion.h"
#include "plugin/vgapp_plugin.h"

namespace {

// The first value is written when there is no job number and the second when there is one.
constexpr MarkHeaderCodes kMarkFrameCodes{8, 9};

// The frame's corner: where the centre lines of the top-left mark's two arms meet, the mark
// measured as its arm plus half its line width each way.
Point2D MarkFrameCorner(const CVGAppPlugin& plugin, Point2D first) {
  // For example, a first mark at (10, 20) with markWidth 0.4, markHeight 0.4 and markLineWidth
  // 0.02 gives a corner at (9.81, 19.81).
  return {first.x - plugin.markWidth / 2 + plugin.markLineWidth / 2,
          first.y - plugin.markHeight / 2 + plugin.markLineWidth / 2};
}

void PageWithMarks(PlotTextOut& out, CVGAppPlugin& plugin, const std::string& job, const MarkList& marks,
                   CreaseAndCut paths, const ToolValues& tool) {
  // front and back need at least one mark; the only caller comes here when the list is not empty.
  const Point2D first = marks.front();
  const Point2D last = marks.back();
  const Point2D corner = MarkFrameCorner(plugin, first);
  const int code = job.empty() ? kMarkFrameCodes.withoutJob : kMarkFrameCodes.withJob;
  ReadPageSize(plugin);

  AppendPageSize(out, plugin, corner);
  out.AppendNumber(code);
  if (!job.empty()) {
    // The QR code's size and centre; its top-left corner lies QR_DIST_X right of and QR_DIST_Y
    // below the frame's corner.
    out.Append(',');
    out.Append(job);
    out.Append(',');
    AppendTruncated(out, plugin.QR_SIZE);
    out.Append(',');
    // The centre's y is written before its x. For example, corner.y 1, QR_DIST_Y 0.04 and QR_SIZE
    // 0.4 give 1 + 0.04 + 0.2 = 1.24, before rounding.
    AppendRounded(out, corner.y + plugin.QR_DIST_Y + plugin.QR_SIZE / 2);
    out.Append(',');
    AppendRounded(out, corner.x + plugin.QR_DIST_X + plugin.QR_SIZE / 2);
  }
  out.Append(';');

  // The frame's height and width between the arms' centre lines.
  AppendMove(out, RoundedPlotUnits(last.y - first.y + plugin.markHeight - plugin.markLineWidth),
             RoundedPlotUnits(last.x - first.x + plugin.markWidth - plugin.markLineWidth));
  out.AppendNumber(code);
  out.Append(";IN;PA;");
  // Both layers are shifted by the same corner, so the frame's corner becomes the origin of the
  // pen moves.
  AppendPenBodies(out, TranslatePaths(std::move(paths.crease), corner), TranslatePaths(std::move(paths.cut), corner),
                  kQuenrixPlotFile, tool);
}

}  // namespace

const PlotFileFormat kQuenrixPlotFile{
    .noMarksCode = 3,
    .chains = {.tolerance = 1.0 / 2032,
               .accepted = kSecondEditionStepRange,
               .crease = {0.0125, kRowSortSteps},
               .cut = {0.0125, kRowSortClosedStartSteps},
               .printableLayer = {0.0125, kRowSortClosedStartSteps}},
    .sameCoordinate = ExactlyEqual,
    .swivel = SwivelArcs::None,
};

void BuildQuenrixPlotText(CVGAppPlugin& plugin, PlotTextOut& out) {
  const std::string job = AnsiFromWide(FindQRJobNumber(plugin).c_str());
  MarkSize size{plugin.markWidth, plugin.markHeight};
  const MarkList marks = CollectMeasuredMarks(plugin.application, plugin.markLayerName, size);
  // Writing the measured size back lets MarkFrameCorner and the frame size use the marks as drawn,
  // not the configured values.
  plugin.markWidth = size.width;
  plugin.markHeight = size.height;
  CreaseAndCut paths = ReadCreaseAndCut(plugin, kQuenrixPlotFile);
  const ToolValues tool = PlotToolValues(plugin);
  if (marks.empty()) {
    PageWithoutMarks(out, plugin, kQuenrixPlotFile, tool, true);
  } else {
    PageWithMarks(out, plugin, job, marks, std::move(paths), tool);
  }
  out.Append(kPlotEnd);
}
