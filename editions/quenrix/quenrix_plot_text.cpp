#include "editions/quenrix/quenrix_plot_text.h"

#include "marks/qr_job_number.h"
#include "output/mark_list.h"
#include "output/path_cleanup.h"
#include "output/path_measures.h"
#include "output/plot_units.h"
#include "plugin/host_queries.h"
#include "plugin/text_conversion.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr MarkHeaderCodes kMarkFrameCodes{8, 9};

// The frame's corner: where the centre lines of the top-left mark's two arms meet, the mark
// measured as its arm plus half its line width each way.
Point2D MarkFrameCorner(const CVGAppPlugin& plugin, Point2D first) {
  return {first.x - plugin.markWidth / 2 + plugin.markLineWidth / 2,
          first.y - plugin.markHeight / 2 + plugin.markLineWidth / 2};
}

PlotPieces PageWithMarks(CVGAppPlugin& plugin, const std::string& job, const MarkList& marks, CreaseAndCut paths,
                         const ToolValues& tool) {
  const Point2D first = marks.front();
  const Point2D last = marks.back();
  const Point2D corner = MarkFrameCorner(plugin, first);
  const int code = job.empty() ? kMarkFrameCodes.withoutJob : kMarkFrameCodes.withJob;
  ReadPageSize(plugin);

  PlotPieces pieces;
  pieces.psLine = PageSizeLine(plugin, corner);
  AppendNumber(pieces.psLine, code);
  if (!job.empty()) {
    // The QR code's size and centre; its top-left corner lies QR_DIST_X right of and QR_DIST_Y
    // below the frame's corner.
    pieces.psLine += ',';
    pieces.psLine += job;
    pieces.psLine += ',';
    AppendTruncated(pieces.psLine, plugin.QR_SIZE);
    pieces.psLine += ',';
    AppendRounded(pieces.psLine, corner.y + plugin.QR_DIST_Y + plugin.QR_SIZE / 2);
    pieces.psLine += ',';
    AppendRounded(pieces.psLine, corner.x + plugin.QR_DIST_X + plugin.QR_SIZE / 2);
  }
  pieces.psLine += ';';

  // The frame's height and width between the arms' centre lines.
  pieces.mdLine = MoveLine(RoundedPlotUnits(last.y - first.y + plugin.markHeight - plugin.markLineWidth),
                           RoundedPlotUnits(last.x - first.x + plugin.markWidth - plugin.markLineWidth));
  AppendNumber(pieces.mdLine, code);
  pieces.mdLine += ';';

  pieces.body = "IN;PA;";
  AppendPenBodies(pieces.body, TranslatePaths(std::move(paths.crease), corner),
                  TranslatePaths(std::move(paths.cut), corner), kQuenrixPlotFile, tool);
  return pieces;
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

std::string BuildQuenrixPlotText(CVGAppPlugin& plugin) {
  const std::string job = AnsiFromWide(FindQRJobNumber(plugin).c_str());
  MarkSize size{plugin.markWidth, plugin.markHeight};
  const MarkList marks = CollectMeasuredMarks(plugin.application, plugin.markLayerName, size);
  plugin.markWidth = size.width;
  plugin.markHeight = size.height;
  CreaseAndCut paths = ReadCreaseAndCut(plugin, kQuenrixPlotFile);
  const ToolValues tool = PlotToolValues(plugin);
  PlotPieces pieces = marks.empty() ? PageWithoutMarks(plugin, kQuenrixPlotFile, tool)
                                    : PageWithMarks(plugin, job, marks, std::move(paths), tool);
  return JoinPlotText(std::move(pieces), true);
}
