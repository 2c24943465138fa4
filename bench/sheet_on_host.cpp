/*
 * Places the label sheet on a simulated host page. ExtentOf sizes the page to the sheet plus a
 * margin. LayOut opens that page, adds the mark rows, then copies each path to the Cut Layer as
 * one closed cubic curve, with y flipped upward.
 */
#include "sheet_on_host.h"

#include <algorithm>

#include "plugin/units.h"

namespace {
constexpr double kMargin = Millimetres(10);
}  // namespace

SheetExtent ExtentOf(const CurvePathList& sheet) {
  SheetExtent extent{0, 0};
  for (const CurvePath& path : sheet) {
    for (const CurveSegment& s : path) {
      // Only segment ends are measured, and an empty sheet gives a page the size of the margin.
      extent.width = std::max({extent.width, s.start.x, s.end.x});
      extent.height = std::max({extent.height, s.start.y, s.end.y});
    }
  }
  return {extent.width + kMargin, extent.height + kMargin};
}

// One closed curve shape per label outline or hole, in the host's frame (y up).
void LayOut(hostsim::Application& app, const CurvePathList& sheet, SheetExtent page, int markRows) {
  auto document = app.OpenDocument(page.width, page.height);
  auto& p = *document->activePage;
  auto marks = p.AddLayer(u"Mark Layer");
  for (int row = 0; row < markRows; ++row) {
    // The rows run evenly from kMargin/2 below the top to kMargin/2 above the bottom, so markRows
    // must be at least 2.
    const double y = page.height - kMargin / 2 - (page.height - kMargin) * row / (markRows - 1);
    for (double x : {kMargin / 2, page.width - kMargin / 2}) {
      marks->Add(hostsim::Shape::Ellipse({x, y}, Millimetres(2.5), Millimetres(2.5), 0, 360));
    }
  }
  auto cut = p.AddLayer(u"Cut Layer");
  const auto host = [&](Point2D q) { return hostsim::Point{q.x, page.height - q.y}; };
  for (const CurvePath& path : sheet) {
    hostsim::SubPath sub;
    sub.closed = true;
    // Each start becomes a node and its controls the cubic to the next node. Closing the path
    // relies on each path ending at its own start.
    for (const CurveSegment& s : path) {
      sub.nodes.push_back(host(s.start));
      sub.segments.push_back({hostsim::SegmentType::Cubic, host(s.control1), host(s.control2)});
    }
    cut->Add(hostsim::Shape::FromCurve(hostsim::Curve({sub})));
  }
}
