// What a piece costs in blocks when a job copies it and deletes it through the host interfaces,
// counted (never timed): every allocation of this program goes through the counting operators of
// support/counting_new.cpp. A clean-up copies and deletes every piece of a sheet, so a block more
// per piece is tens of thousands more on a large one.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "hostsim/handles.h"
#include "support/counting_new.h"

namespace {

using counting_new::allocations;

struct LayerOnHost {
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::shared_ptr<hostsim::Document> doc = app->OpenDocument(8.5, 11.0);
  HostApplicationPtr host = hostsim::MakeApplicationHandle(app);
  HostLayerPtr layer = host->GetActiveDocument()->GetActivePage()->GetActiveLayer();
  LayerOnHost() { app->calls.SetRecording(false); }
};

constexpr std::size_t kCopies = 1000;

// A line copied: the copy's shape with its reference counts, its list of one sub-path, and that
// sub-path's nodes and segments. Making the copy the sole selection and deleting it again need
// no block of their own.
constexpr std::size_t kBlocksOfALineCopy = 4;

TEST(PieceCost, CopyingALineAndDeletingTheCopyCostsTheCopysBlocksAlone) {
  LayerOnHost page;
  HostShapePtr line = page.layer->CreateLineSegment(0, 0, 1, 1);
  HostCurvePtr curve = line->GetCurve();
  page.layer->CreateCurveShape(curve)->Delete();  // the handles' blocks are pooled from here on
  const std::size_t before = allocations;
  for (std::size_t k = 0; k < kCopies; ++k) {
    HostShapePtr copy = page.layer->CreateCurveShape(curve);
    copy->Delete();
  }
  const std::size_t blocks = allocations - before;
  // 8 a copy while selecting it made a list anew and deleting it made a list of one.
  EXPECT_LE(blocks, kCopies * kBlocksOfALineCopy + 8) << blocks << " blocks for " << kCopies << " copies";
  EXPECT_EQ(page.doc->activePage->activeLayer->shapes.size(), 1u);
  EXPECT_TRUE(page.app->selection().empty());
}

// A pass that holds a handle for every shape of a layer, as a clean-up does while it orders the
// pieces, lets them all go at its end; the next pass gets the same memory back, however many
// pieces there are.
TEST(PieceCost, HandlesHeldForEveryPieceAreReusedByTheNextPass) {
  constexpr LONG kPieces = 10000;
  LayerOnHost page;
  for (LONG k = 0; k < kPieces; ++k) page.layer->CreateLineSegment(k, 0, k, 1);
  std::vector<HostShapePtr> held;
  held.reserve(kPieces);
  const auto readAll = [&] {
    HostShapesPtr shapes = page.layer->GetShapes();
    for (LONG i = 1; i <= kPieces; ++i) held.push_back(shapes->Item(_variant_t(i, VT_INT)));
  };
  readAll();
  held.clear();
  const std::size_t before = allocations;
  readAll();
  const std::size_t blocks = allocations - before;
  // 5,904 while no more than 4,096 released blocks of a size were kept.
  EXPECT_LE(blocks, 4u) << blocks << " blocks for a second read of " << kPieces << " shapes";
  held.clear();
}

}  // namespace
