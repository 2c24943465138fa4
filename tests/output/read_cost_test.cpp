// What reading a layer costs, counted (never timed): every allocation of this program goes
// through the counting operators of support/counting_new.cpp. Reading the segments of a curve
// through the host allocates nothing per call once a few host objects have been in use, however
// long the curve; the layer path reader and the flattening allocate per path, not per segment.
// Taking the selection as a range copies nothing of it, and joining sub-paths moves nodes instead
// of copying the sub-paths, so neither grows with the selection or the curve.
#include <gtest/gtest.h>

#include <cstddef>

#include "hostsim/application.h"
#include "hostsim/handles.h"
#include "output/curve_flattening.h"
#include "output/layer_path_reader.h"
#include "support/counting_new.h"

namespace {

using counting_new::allocations;
using counting_new::allocatedBytes;
using counting_new::liveBytes;

using hostsim::Point;

// A letter page whose interface coordinates are page coordinates, with a Cut Layer; the call
// log is off, as in a user's run.
struct CutPage {
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::shared_ptr<hostsim::Document> doc = app->OpenDocument(8.5, 11.0);
  HostApplicationPtr host = hostsim::MakeApplicationHandle(app);
  std::shared_ptr<hostsim::Layer> cut = doc->activePage->AddLayer(u"Cut Layer");
};

// An open wave of n cubic segments, 0.01 inch per segment along x.
hostsim::SubPath Wave(std::size_t n) {
  hostsim::SubPath path;
  for (std::size_t i = 0; i <= n; ++i) path.nodes.push_back({0.01 * static_cast<double>(i), 5.0});
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 0.01 * static_cast<double>(i);
    path.segments.push_back({hostsim::SegmentType::Cubic, Point{x + 0.003, 5.004}, Point{x + 0.007, 4.996}});
  }
  return path;
}

struct ReadCount {
  std::size_t allocations;
  double sum;  // of everything read, so that the reads are not idle
};

// Every segment read as the layer path reader reads it: type, start and end nodes, controls.
ReadCount ReadEverySegment(std::size_t n) {
  CutPage page;
  page.cut->Add(hostsim::Shape::FromCurve(hostsim::Curve({Wave(n)})));
  HostSegmentsPtr segments = page.host->GetActiveDocument()->GetActivePage()->GetLayers()->FindLayer("Cut Layer")
                                 ->GetShapes()->Item(_variant_t(1))->GetCurve()->GetSegments();
  const LONG count = segments->GetCount();
  double sum = 0;
  const std::size_t before = allocations;
  for (LONG j = 1; j <= count; ++j) {
    sum += segments->Item(j)->GetStartNode()->GetPositionX();
    sum += segments->Item(j)->GetStartNode()->GetPositionY();
    sum += static_cast<double>(segments->Item(j)->GetSegmentType());
    sum += segments->Item(j)->GetControl1X() + segments->Item(j)->GetControl1Y();
    sum += segments->Item(j)->GetControl2X() + segments->Item(j)->GetControl2Y();
    sum += segments->Item(j)->GetEndNode()->GetPositionX();
    sum += segments->Item(j)->GetEndNode()->GetPositionY();
  }
  return {allocations - before, sum};
}

TEST(CurveReadCost, ReadingSegmentsAllocatesNothingPerCallHoweverLongTheCurve) {
  for (const std::size_t n : {std::size_t{100}, std::size_t{20000}}) {
    SCOPED_TRACE(n);
    const ReadCount read = ReadEverySegment(n);
    // Per segment: start x (sum of 0.01 i), y 5 at both ends, type 1, the controls' x sum to
    // twice the start x plus 0.01, their y to 10, end x the start x plus 0.01.
    const double starts = 0.01 * static_cast<double>(n) * static_cast<double>(n - 1) / 2;
    const double expected = 4 * starts + static_cast<double>(n) * (5 + 1 + 0.01 + 10 + 0.01 + 5);
    EXPECT_NEAR(read.sum, expected, 1e-6 * expected);
    // About ten host objects a segment come and go: only the first few take memory.
    EXPECT_LE(read.allocations, 16u);
  }
}

TEST(CurveReadCost, EveryReadGivesAnObjectOfItsOwnWithOneReference) {
  CutPage page;
  page.cut->Add(hostsim::Shape::FromCurve(hostsim::Curve({Wave(3)})));
  HostSegmentsPtr segments = page.host->GetActiveDocument()->GetActivePage()->GetLayers()->FindLayer("Cut Layer")
                                 ->GetShapes()->Item(_variant_t(1))->GetCurve()->GetSegments();
  HostSegment* first = nullptr;
  HostSegment* second = nullptr;
  ASSERT_EQ(segments->raw_Item(1, &first), S_OK);
  ASSERT_EQ(segments->raw_Item(3, &second), S_OK);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->AddRef(), 2u);
  EXPECT_EQ(first->Release(), 1u);
  // Objects that come and go in between leave the two that are held as they were.
  for (int i = 0; i < 100; ++i) segments->Item(2)->GetStartNode()->GetPositionX();
  HostNode* start = nullptr;
  ASSERT_EQ(first->raw_GetStartNode(&start), S_OK);
  double x = -1;
  ASSERT_EQ(start->raw_GetPositionX(&x), S_OK);
  EXPECT_DOUBLE_EQ(x, 0.0);
  HostNode* end = nullptr;
  ASSERT_EQ(second->raw_GetEndNode(&end), S_OK);
  ASSERT_EQ(end->raw_GetPositionX(&x), S_OK);
  EXPECT_DOUBLE_EQ(x, 0.03);
  EXPECT_EQ(start->Release(), 0u);
  EXPECT_EQ(end->Release(), 0u);
  EXPECT_EQ(first->Release(), 0u);
  EXPECT_EQ(second->Release(), 0u);
}

// The reader and the flattening: a few blocks per path (its own storage), none per segment.
std::size_t ReadAndFlatten(std::size_t paths, std::size_t segmentsPerPath) {
  CutPage page;
  for (std::size_t i = 0; i < paths; ++i) page.cut->Add(hostsim::Shape::FromCurve(hostsim::Curve({Wave(segmentsPerPath)})));
  const std::size_t before = allocations;
  const CutPathList flat = ReadLayerPaths(page.host, "Cut Layer", 0.0125, 0.0125 / 25.4);
  const std::size_t counted = allocations - before;
  EXPECT_EQ(flat.size(), paths);
  return counted;
}

TEST(CurveReadCost, TheReaderAndTheFlatteningAllocatePerPathNotPerSegment) {
  // One block per segment would show as thousands here.
  const std::size_t shortCurve = ReadAndFlatten(1, 10);
  const std::size_t longCurve = ReadAndFlatten(1, 10000);
  EXPECT_LE(longCurve, shortCurve + 32) << shortCurve << " blocks for 10 segments";
  const std::size_t shortPaths = ReadAndFlatten(200, 10);
  const std::size_t longPaths = ReadAndFlatten(200, 100);
  EXPECT_LE(longPaths, shortPaths + 200) << shortPaths << " blocks for 200 paths of 10 segments";
}

// Every chord of a dashed curve carries the curve's pattern; the chords share it.
TEST(CurveReadCost, ChordsOfADashedCurveShareItsPattern) {
  CurveSegment arc;
  arc.start = {0, 0};
  arc.control1 = {0, 0.55};
  arc.control2 = {0.45, 1};
  arc.end = {1, 1};
  arc.style.dashUnit = 0.01;
  arc.style.dashLengths = {2, 1};
  arc.style.gapLengths = {1, 3};
  const CurvePathList curves(1, CurvePath(200, arc));
  const std::size_t before = allocations;
  const CutPathList flat = FlattenCurvePaths(curves, 0.0125, 0.0125 / 25.4);
  const std::size_t counted = allocations - before;
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_GT(flat[0].size(), 200u * 10);  // a bend of about 40 mm in chords of under 2 mm
  EXPECT_EQ(flat[0].style.dashLengths, (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(flat[0].style.gapLengths, (std::vector<std::int32_t>{1, 3}));
  EXPECT_LE(counted, 32u);
}

// What the flattened paths keep: a chord that starts where the one before it ends costs one
// point of two doubles; pen and dash pattern are held once per path, not per chord.
TEST(CurveReadCost, FlattenedPathsKeepSixteenBytesAChord) {
  // A staircase of 40 joined bends, each from (i, i) to (i + 1, i + 1).
  CurvePath bends;
  for (int i = 0; i < 40; ++i) {
    CurveSegment bend;
    bend.start = {i * 1.0, i * 1.0};
    bend.control1 = {i * 1.0, i + 0.5};
    bend.control2 = {i + 0.5, i + 1.0};
    bend.end = {i + 1.0, i + 1.0};
    bend.style.pen = 2;
    bend.style.dashUnit = 0.01;
    bend.style.dashLengths = {2, 1};
    bend.style.gapLengths = {1, 3};
    bends.push_back(bend);
  }
  for (const std::size_t paths : {std::size_t{1}, std::size_t{50}}) {
    SCOPED_TRACE(paths);
    const CurvePathList curves(paths, bends);
    const std::size_t before = liveBytes;
    const CutPathList flat = FlattenCurvePaths(curves, 0.0125, 0.0125 / 25.4);
    const std::size_t kept = liveBytes - before;
    std::size_t chords = 0;
    for (const CutPath& path : flat) chords += path.size();
    ASSERT_GT(chords, paths * 40 * 10);
    // Two doubles a chord, and per path its record and a little room for the later steps.
    EXPECT_LE(kept, 2 * sizeof(double) * chords + paths * 512) << kept << " bytes for " << chords << " chords";
  }
}

// n selected rectangles; each range of the selection is taken and read 50 times.
std::size_t BytesPerSelectionRange(std::size_t n) {
  CutPage page;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 0.001 * static_cast<double>(i);
    page.app->AddToSelection(page.cut->Add(hostsim::Shape::Rectangle({x, 2}, {x + 0.5, 1})));
  }
  page.host->GetSelectionRange()->GetCount();  // the handle's block in use once
  const std::size_t before = allocatedBytes;
  for (int k = 0; k < 50; ++k) EXPECT_EQ(page.host->GetSelectionRange()->GetCount(), static_cast<LONG>(n));
  return allocatedBytes - before;
}

TEST(HostEditCost, ASelectionRangeCopiesNothingOfTheSelection) {
  // A copy of 20,000 selected shapes would take 320 kB a range.
  EXPECT_LE(BytesPerSelectionRange(20000), BytesPerSelectionRange(10) + 1024);
}

TEST(HostEditCost, ASelectionRangeKeepsWhatWasSelectedWhenTheSelectionChanges) {
  CutPage page;
  auto a = page.cut->Add(hostsim::Shape::Line({0, 0}, {1, 0}));
  auto b = page.cut->Add(hostsim::Shape::Line({0, 1}, {1, 1}));
  auto c = page.cut->Add(hostsim::Shape::Line({0, 2}, {1, 2}));
  page.app->SetSelection({a, b});
  HostShapeRangePtr held = page.host->GetSelectionRange();
  page.app->AddToSelection(c);
  page.app->RemoveFromSelection(a.get());
  page.host->GetSelectionRange()->GetShapes()->Item(_variant_t(1))->Delete();  // b, in the newer range
  ASSERT_EQ(held->GetCount(), 2);
  EXPECT_EQ(hostsim::ShapeOf(held->Item(1)), a);
  EXPECT_EQ(hostsim::ShapeOf(held->Item(2)), b);
  EXPECT_EQ(page.app->selection(), (std::vector<std::shared_ptr<hostsim::Shape>>{c}));
  page.app->SetSelection({a});
  EXPECT_EQ(held->GetCount(), 2);
}

// A row of n unit steps combined into one curve (n sub-paths) and joined pair by pair through the
// host, as Label Lines joins (each sub-path's start to the next one's end) or as a Mobius row
// (each end to the next one's start); the bytes all joins allocated, and the joined nodes.
struct JoinRun {
  std::size_t bytes;
  std::vector<Point> nodes;
};

JoinRun JoinRow(std::size_t n, bool startToNextEnd) {
  CutPage page;
  // Sub-path k runs from x = n - 1 - k to n - k for Label Lines (the first one rightmost), from
  // x = k to k + 1 for a Mobius row (the first one leftmost).
  std::vector<hostsim::SubPath> lines;
  for (std::size_t k = 0; k < n; ++k) {
    const double x = startToNextEnd ? static_cast<double>(n - 1 - k) : static_cast<double>(k);
    lines.push_back(hostsim::SubPath::Line({x, 1}, {x + 1, 1}));
  }
  page.cut->Add(hostsim::Shape::FromCurve(hostsim::Curve(std::move(lines))));
  HostShapePtr path = page.host->GetActiveDocument()->GetActivePage()->GetLayers()->FindLayer("Cut Layer")
                          ->GetShapes()->Item(_variant_t(1));
  const std::size_t before = allocatedBytes;
  while (path->GetCurve()->GetSubPaths()->GetCount() > 1) {
    HostSubPathPtr first = path->GetCurve()->GetSubPaths()->GetFirstSubPath();
    HostSubPathPtr second = first->GetNextSubPath();
    if (startToNextEnd)
      first->GetStartNode()->JoinWith(second->GetEndNode());
    else
      first->GetEndNode()->JoinWith(second->GetStartNode());
  }
  const std::size_t bytes = allocatedBytes - before;
  const auto& joined = hostsim::ShapeOf(path)->curve.subPaths().front().nodes;
  return {bytes, {joined.begin(), joined.end()}};
}

TEST(HostEditCost, JoiningSubPathsCostsTheJoinedNodesNotTheCurve) {
  for (const bool startToNextEnd : {true, false}) {
    SCOPED_TRACE(startToNextEnd ? "start to the next end" : "end to the next start");
    const JoinRun small = JoinRow(500, startToNextEnd);
    const JoinRun large = JoinRow(5000, startToNextEnd);
    // One path along y = 1 from x = 0 to x = n through every whole x.
    ASSERT_EQ(large.nodes.size(), 5001u);
    for (std::size_t i = 0; i < large.nodes.size(); ++i)
      ASSERT_EQ(large.nodes[i], (Point{static_cast<double>(i), 1})) << i;
    // Copying both sub-paths at every join takes bytes growing with the square of n (about
    // 100-fold here); moving nodes grows with n.
    EXPECT_LE(large.bytes, 20 * small.bytes) << small.bytes << " bytes for 500 sub-paths";
  }
}

}  // namespace
