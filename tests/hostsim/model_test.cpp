// The simulated host's rules, driven through the host interfaces as a plug-in drives them.
#include <gtest/gtest.h>

#include <functional>

#include "host_fixture.h"

namespace {

using hostsim::kObjectDeleted;

using hostsim_test::HostFixture;

// Absolute tolerance for geometry, which these tests express in inches.
constexpr double kTol = 1e-12;
// Multiplying millimetres by this gives inches, the unit of page sizes such as 8.5 by 11.
constexpr double kMm = 1.0 / 25.4;

// The page's layer names in page order, so whole layer lists can be compared.
std::vector<std::u16string> LayerNames(const hostsim::Page& page) {
  std::vector<std::u16string> names;
  for (const auto& l : page.layers) names.push_back(l->name);
  return names;
}

// --- handles --------------------------------------------------------------------------------

TEST_F(HostFixture, SeparateFetchesReachTheSameEntity) {
  // Every statement fetches its own chain of handles, so a value set through one chain must be
  // read back through another that reaches the same layer or shape.
  Page()->CreateLayer("Cut");
  Page()->GetLayers()->FindLayer("Cut")->SetPrintable(0);
  EXPECT_EQ(Page()->GetLayers()->FindLayer("Cut")->GetPrintable(), VARIANT_FALSE);
  Page()->GetLayers()->FindLayer("Cut")->SetPrintable(1);  // any non-zero value is true
  EXPECT_EQ(Page()->GetLayers()->FindLayer("Cut")->GetPrintable(), VARIANT_TRUE);

  ActiveLayer()->CreateLineSegment(0, 0, 1, 1);
  // Item(1) is the only shape on the layer, the line just created.
  ActiveLayer()->GetShapes()->Item(1)->GetOutline()->SetWidth(0.25);
  EXPECT_EQ(ActiveLayer()->GetShapes()->Item(1)->GetOutline()->GetWidth(), 0.25);
}

// Every kind of collection reads shape k at index k, by any integer variant, and refuses an index
// past either end even right after a read of its last shape.
TEST_F(HostFixture, EveryCollectionReadsItsShapesByIndexAndRefusesAnyOther) {
  // Four ways of reaching a shape collection; each is handed the application, the active layer and
  // a range of all the layer's shapes, and uses only what it needs.
  struct Source {
    const char* name;
    std::function<HostShapesPtr(const HostApplicationPtr&, const HostLayerPtr&, const HostShapeRangePtr&)> shapes;
  };
  const Source sources[] = {
      {"layer", [](const HostApplicationPtr&, const HostLayerPtr& layer, const HostShapeRangePtr&) {
         return layer->GetShapes();
       }},
      {"group", [](const HostApplicationPtr&, const HostLayerPtr&, const HostShapeRangePtr& made) {
         // Groups the range's shapes and reads the group's children.
         return made->GroupToShape()->GetChildShapes();
       }},
      {"selection", [](const HostApplicationPtr& application, const HostLayerPtr&, const HostShapeRangePtr& made) {
         // Selects the range, then reads the children of the active selection.
         made->CreateSelection();
         return application->GetActiveSelection()->GetChildShapes();
       }},
      {"list", [](const HostApplicationPtr&, const HostLayerPtr&, const HostShapeRangePtr& made) {
         return made->GetShapes();
       }},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    // A new document for each source, so every source starts with exactly three lines on an empty
    // layer; the group source replaces them with a group.
    app->CloseDocument(doc);
    doc = app->OpenDocument(8.5, 11.0);
    for (int k = 0; k < 3; ++k) ActiveLayer()->CreateLineSegment(k, 0, k, 1);
    // A copy of the model's shapes in layer order: the expected answer for indices 1 to 3.
    const std::vector<std::shared_ptr<hostsim::Shape>> made = ModelLayer().shapes.items();
    const HostShapesPtr shapes = source.shapes(host, ActiveLayer(), ActiveLayer()->GetShapes()->GetAll());
    ASSERT_EQ(shapes->GetCount(), 3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(hostsim::ShapeOf(shapes->Item(_variant_t(k))), made[k - 1]);
    // An explicit VT_I4 and a short variant also count as integer indices.
    EXPECT_EQ(hostsim::ShapeOf(shapes->Item(_variant_t(2, VT_I4))), made[1]);
    EXPECT_EQ(hostsim::ShapeOf(shapes->Item(_variant_t(static_cast<short>(3)))), made[2]);
    // 4 and 0 lie past the ends, -1 is negative, and the double and string variants are not
    // integers; each must give E_INVALIDARG.
    for (const _variant_t& index : {_variant_t(4), _variant_t(0), _variant_t(-1), _variant_t(1.0), _variant_t("1")}) {
      // Reads the last shape first, so nothing a collection keeps after that read can let an
      // out-of-range index pass.
      shapes->Item(_variant_t(3));
      ExpectComError(E_INVALIDARG, [&] { shapes->Item(index); });
    }
  }
}

// start, taken before another layer is created and made active, must still reach its layer and
// make it active again.
TEST_F(HostFixture, HeldHandleStaysValidWhileItsEntityExists) {
  HostLayerPtr start = ActiveLayer();
  Page()->CreateLayer("Mark");
  // CreateLayer makes Mark active, so start is no longer active when Activate is called.
  Page()->GetLayers()->FindLayer("Mark")->CreateEllipse(1, 1, 0.1, 0.1, 0, 360, 0);
  start->Activate();
  EXPECT_EQ(_bstr_t(ActiveLayer()->GetName()), _bstr_t("Layer 1"));
}

struct DeletedCallCase {
  const char* name;
  std::function<void(HostShape*)> call;
};

// Each case creates a line, gets a second handle onto it, deletes the line through that handle,
// then makes the call through the first handle.
TEST_F(HostFixture, EveryCallOnADeletedShapeFailsButReleaseWorks) {
  const DeletedCallCase cases[] = {
      {"GetType", [](HostShape* s) { s->GetType(); }},
      {"GetCenterX", [](HostShape* s) { s->GetCenterX(); }},
      {"GetOutline", [](HostShape* s) { s->GetOutline(); }},
      {"GetCurve", [](HostShape* s) { s->GetCurve(); }},
      {"AddToSelection", [](HostShape* s) { s->AddToSelection(); }},
      {"Delete", [](HostShape* s) { s->Delete(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostShapePtr shape = ActiveLayer()->CreateLineSegment(0, 0, 1, 1);
    HostShapePtr again = ActiveLayer()->GetShapes()->Item(1);
    HostOutlinePtr outline = again->GetOutline();
    again->Delete();
    // Both the first handle and the outline child fetched before the deletion report the deleted
    // status, and the model layer is left empty.
    ExpectComError(kObjectDeleted, [&] { c.call(shape); });
    ExpectComError(kObjectDeleted, [&] { outline->GetWidth(); });
    EXPECT_TRUE(ModelLayer().shapes.empty());
  }  // the handles are released here, after their shape is gone
}

TEST_F(HostFixture, DeletedLayerAndClosedDocumentRefuseCalls) {
  // Deleting the layer also makes handles onto shapes on it refuse calls.
  HostLayerPtr job = Page()->CreateLayer("QR:50000001");
  HostShapePtr onIt = job->CreateRectangle(0, 1, 1, 0, 0, 0, 0, 0);
  job->Delete();
  ExpectComError(kObjectDeleted, [&] { job->Activate(); });
  ExpectComError(kObjectDeleted, [&] { onIt->GetSizeWidth(); });

  HostDocumentPtr document = host->GetActiveDocument();
  HostPagePtr page = document->GetActivePage();
  // Closing the only open document makes both its handle and its page's handle refuse, and leaves
  // no active document.
  document->Close();
  ExpectComError(kObjectDeleted, [&] { document->GetActivePage(); });
  ExpectComError(kObjectDeleted, [&] { page->GetHeight(); });
  EXPECT_FALSE(host->GetActiveDocument());
}

// --- layers (decision 1) --------------------------------------------------------------------

TEST_F(HostFixture, CreateLayerAppendsAndActivates) {
  // Each new layer is appended after Layer 1 and becomes the active one.
  Page()->CreateLayer("Assist Layer");
  Page()->CreateLayer("Mark Layer");
  EXPECT_EQ(LayerNames(ModelPage()), (std::vector<std::u16string>{u"Layer 1", u"Assist Layer", u"Mark Layer"}));
  EXPECT_EQ(_bstr_t(ActiveLayer()->GetName()), _bstr_t("Mark Layer"));
  EXPECT_EQ(Page()->GetLayers()->GetCount(), 3);
  HostLayerPtr layer = Page()->GetLayers()->FindLayer("Mark Layer");
  // A new layer is printable.
  EXPECT_TRUE(layer->GetPrintable());
  EXPECT_FALSE(Page()->GetLayers()->FindLayer("mark layer"));  // exact names only
}

struct LayerDeleteCase {
  const char* deleted;
  const char* activeBefore;
  const char16_t* activeAfter;  // null: none
};

TEST_F(HostFixture, DeletingALayerActivatesTheOneBeforeElseAfterElseNone) {
  const LayerDeleteCase cases[] = {
      {"B", "B", u"A"},
      {"C", "A", u"B"},  // whichever was active
      {"A", "A", u"B"},  // the first one: the one after it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deleted);
    auto a = hostsim::Application::Create();
    auto d = a->OpenDocument(8, 8);
    auto& page = *d->activePage;
    // Deletes the page's starting layer before adding A, B and C, so the page holds exactly those
    // three; each case makes one of them active, then deletes one.
    hostsim::DeleteLayer(*a, page.layers.front());
    for (auto name : {u"A", u"B", u"C"}) page.AddLayer(name);
    HostApplicationPtr h = hostsim::MakeApplicationHandle(a);
    HostLayersPtr layers = h->GetActiveDocument()->GetActivePage()->GetLayers();
    layers->FindLayer(c.activeBefore)->Activate();
    layers->FindLayer(c.deleted)->Delete();
    // Exactly one of the three is gone.
    EXPECT_EQ(layers->GetCount(), 2);
    HostLayerPtr active = h->GetActiveDocument()->GetActivePage()->GetActiveLayer();
    ASSERT_TRUE(active);
    EXPECT_EQ(_bstr_t(active->GetName()), _bstr_t(c.activeAfter));
  }
  // Back on the fixture's page with its single layer: deleting it leaves no active layer and no
  // first layer.
  ActiveLayer()->Delete();
  EXPECT_FALSE(Page()->GetActiveLayer());
  EXPECT_FALSE(Page()->GetLayers()->GetFirstLayer());
}

TEST_F(HostFixture, NextLayerWalksPageOrderAndEndsInNull) {
  Page()->CreateLayer("B");
  HostLayerPtr layer = Page()->GetLayers()->GetFirstLayer();
  std::vector<std::u16string> walk;
  // GetNextLayer returns null after the last layer, which ends the loop.
  while (layer) {
    walk.push_back(layer->GetName().str());
    layer = layer->GetNextLayer(1);
  }
  EXPECT_EQ(walk, (std::vector<std::u16string>{u"Layer 1", u"B"}));
}

// --- selection (decision 2) -----------------------------------------------------------------

TEST_F(HostFixture, NewShapesAreTheSoleSelectionAndResultsAreNotSelected) {
  HostLayerPtr layer = ActiveLayer();
  // Every created shape becomes the sole selection, so after b only b is selected.
  HostShapePtr a = layer->CreateLineSegment(0, 0, 1, 0);
  HostShapePtr b = layer->CreateLineSegment(1, 0, 1, 1);
  ASSERT_EQ(app->selection().size(), 1u);
  EXPECT_EQ(app->selection()[0], ModelLayer().shapes[1]);

  a->AddToSelection();
  // a is added once, after b.
  a->AddToSelection();  // no duplicate
  HostShapesPtr selected = host->GetActiveSelection()->GetChildShapes();
  EXPECT_EQ(selected->GetCount(), 2);
  // Item(1) is b, the shape selected first, so the collection follows selection order rather than
  // layer order, in which a comes first.
  EXPECT_EQ(hostsim::ShapeOf(selected->Item(1)), ModelLayer().shapes[1]);  // selection order
  // The active shape is b, not a, although a was added to the selection last.
  EXPECT_EQ(hostsim::ShapeOf(host->GetActiveShape()), ModelLayer().shapes[1]);

  host->GetActiveSelection()->Combine();
  EXPECT_TRUE(app->selection().empty());  // the inputs left it, the result is not selected
  EXPECT_FALSE(host->GetActiveShape());
  // selected was fetched before Combine and now counts 0, so the selection's collection reflects
  // the current selection.
  EXPECT_EQ(selected->GetCount(), 0);  // a live view

  HostShapePtr c = layer->CreateLineSegment(0, 0, 2, 2);
  // The new line was selected on creation, and deleting it takes it out of the selection.
  c->Delete();
  EXPECT_TRUE(app->selection().empty());
}

TEST_F(HostFixture, RangesAreSnapshotsAndCollectionsAreLive) {
  HostLayerPtr layer = ActiveLayer();
  for (int i = 0; i < 3; ++i) layer->CreateLineSegment(i, 0, i, 1);
  // The range is a fixed list of the three shapes, while live stays a view of the layer.
  HostShapeRangePtr range = layer->GetShapes()->GetAll();
  HostShapesPtr live = layer->GetShapes();
  layer->GetShapes()->Item(2)->Delete();
  EXPECT_EQ(range->GetCount(), 3);
  EXPECT_EQ(live->GetCount(), 2);
  // The range still lists the deleted shape at index 2, and the handle it gives for it refuses
  // calls.
  ExpectComError(kObjectDeleted, [&] { range->Item(2)->GetType(); });
  range->CreateSelection();
  // Selecting a range that holds a deleted shape selects only the two shapes that remain.
  EXPECT_EQ(app->selection().size(), 2u);
  range->RemoveFromSelection();
  EXPECT_TRUE(app->selection().empty());
}

// A new shape replaces the selection in its list where nothing else holds the list; a range taken
// of the selection before still lists what was selected then.
TEST_F(HostFixture, ARangeOfTheSelectionKeepsItsShapesWhenANewShapeIsSelected) {
  HostLayerPtr layer = ActiveLayer();
  HostShapePtr a = layer->CreateLineSegment(0, 0, 1, 0);
  HostShapePtr b = layer->CreateLineSegment(1, 0, 1, 1);
  a->AddToSelection();
  // Taken while the selection is b, then a.
  HostShapeRangePtr before = host->GetActiveSelection()->GetChildShapes()->GetAll();
  // Creating c makes c the sole selection and clears the selected flags of a and b, while before
  // keeps listing b and a.
  HostShapePtr c = layer->CreateLineSegment(0, 0, 2, 2);
  ASSERT_EQ(before->GetCount(), 2);
  EXPECT_EQ(hostsim::ShapeOf(before->Item(1)), hostsim::ShapeOf(b));
  EXPECT_EQ(hostsim::ShapeOf(before->Item(2)), hostsim::ShapeOf(a));
  ASSERT_EQ(app->selection().size(), 1u);
  EXPECT_EQ(app->selection()[0], hostsim::ShapeOf(c));
  EXPECT_FALSE(hostsim::ShapeOf(a)->selected || hostsim::ShapeOf(b)->selected);
  // A further replacement leaves before unchanged and only d selected.
  HostShapePtr d = layer->CreateLineSegment(0, 0, 3, 3);
  EXPECT_EQ(before->GetCount(), 2);
  EXPECT_EQ(app->selection(), (std::vector<std::shared_ptr<hostsim::Shape>>{hostsim::ShapeOf(d)}));
}

// The shape to select may be held by nothing but the selection it replaces.
TEST(Selection, SelectingTheSoleSelectedShapeAgainKeepsIt) {
  auto app = hostsim::Application::Create();
  // The new line is held only by the temporary passed here, and afterwards only by the selection.
  app->Select(hostsim::Shape::Line({0, 0}, {1, 1}));
  // Passes the selection's own element back: the shape must not be let go while the old selection
  // is being cleared, and it keeps slot 0.
  app->Select(app->selection()[0]);
  ASSERT_EQ(app->selection().size(), 1u);
  EXPECT_TRUE(app->selection()[0]->selected);
  EXPECT_EQ(app->selection()[0]->selectionSlot, 0u);
  // The same shape given twice is stored only once.
  app->SetSelection({app->selection()[0], app->selection()[0]});
  ASSERT_EQ(app->selection().size(), 1u);  // once, however often it is given
  EXPECT_TRUE(app->selection()[0]->selected);
}

// --- order and geometry (decisions 3 and 4) --------------------------------------------------

TEST_F(HostFixture, ShapesKeepCreationOrderAndCombineTakesTheFirstInputsPlace) {
  HostLayerPtr layer = ActiveLayer();
  layer->CreateLineSegment(0, 0, 1, 0);                             // 1: stays
  HostShapePtr a = layer->CreateRectangle(0, 2, 1, 1, 0, 0, 0, 0);  // 2: selected first
  layer->CreateLineSegment(0, 5, 1, 5);                             // 3: stays
  HostShapePtr b = layer->CreateEllipse(3, 3, 1, 1, 0, 360, 0);     // 4: selected second
  // The lines at positions 1 and 3 are not combined, so their places must not change.
  auto first = ModelLayer().shapes[0], third = ModelLayer().shapes[2];
  // The selection order is a, then b.
  app->SetSelection({hostsim::ShapeOf(a), hostsim::ShapeOf(b)});
  HostShapePtr combined = host->GetActiveSelection()->Combine();
  ASSERT_EQ(ModelLayer().shapes.size(), 3u);
  EXPECT_EQ(ModelLayer().shapes[0], first);
  // The combined shape takes a's place between the two lines, leaving three shapes on the layer.
  EXPECT_EQ(hostsim::ShapeOf(combined), ModelLayer().shapes[1]);
  EXPECT_EQ(ModelLayer().shapes[2], third);
  // The same type value that a shape converted to curves reports.
  EXPECT_EQ(combined->GetType(), 3);
  HostSubPathPtr sub = combined->GetCurve()->GetSubPaths()->GetFirstSubPath();
  // The circle of radius 1 centred at (3, 3) starts at angle 0, at x = 4, and its sub-path comes
  // first although b was selected second; the rectangle's sub-path follows, starting at its
  // upper-left, where y = 2.
  EXPECT_EQ(sub->GetStartNode()->GetPositionX(), 4);                    // the circle's, at angle 0
  EXPECT_EQ(sub->GetNextSubPath()->GetStartNode()->GetPositionY(), 2);  // the rectangle's upper-left
  // Combine deletes its inputs, so their handles refuse calls.
  ExpectComError(kObjectDeleted, [&] { a->GetType(); });
  ExpectComError(kObjectDeleted, [&] { b->GetType(); });
}

TEST_F(HostFixture, CombinedTopLeftMarkIsCentredOnItsCircle) {
  // A4 with 9 mm blanks and a 5 mm circle: the bars lie 0.5 mm beyond the circle, 1 x 0.5 mm.
  auto a4 = app->OpenDocument(210 * kMm, 297 * kMm);
  // H is the page height, L and T the left and top blanks, and r the circle's radius, all in
  // inches.
  const double H = 297 * kMm, L = 9 * kMm, T = 9 * kMm, r = 2.5 * kMm;
  HostLayerPtr layer = ActiveLayer();
  // The upper bar is 1 mm wide, centred on x = L, and lies between r + 0.5 mm and r + 1 mm above
  // the circle's centre; the lower bar mirrors it below.
  HostShapePtr upper = layer->CreateRectangle(L - 0.5 * kMm, H - T + r + 1 * kMm, L + 0.5 * kMm,
                                              H - T + r + 0.5 * kMm, 0, 0, 0, 0);
  HostShapePtr lower = layer->CreateRectangle(L - 0.5 * kMm, H - T - r - 0.5 * kMm, L + 0.5 * kMm,
                                              H - T - r - 1 * kMm, 0, 0, 0, 0);
  HostShapePtr circle = layer->CreateEllipse(L, H - T, r, r, 0.0, 360.0, 0);
  upper->AddToSelection();
  lower->AddToSelection();
  // The circle is already selected from its creation, so this call adds nothing.
  circle->AddToSelection();
  HostShapePtr mark = host->GetActiveSelection()->Combine();
  // The bars are symmetric about the circle's centre, so the combined box is centred at (L, H -
  // T).
  EXPECT_NEAR(mark->GetCenterX(), L, kTol);
  EXPECT_NEAR(mark->GetCenterY(), H - T, kTol);
  // The 1 mm bars are narrower than the 5 mm circle, so the width is 2r; the height reaches 1 mm
  // beyond the circle on each side: 2(r + 1 mm).
  EXPECT_NEAR(mark->GetSizeWidth(), 2 * r, kTol);
  EXPECT_NEAR(mark->GetSizeHeight(), 2 * (r + 1 * kMm), kTol);
  // One shape is left on the A4 document's active layer, where the inputs were created.
  EXPECT_EQ(a4->activePage->activeLayer->shapes.size(), 1u);
  // The circle was selected on creation, the bars added after it: the selection is circle, upper,
  // lower, and the last selected shape's sub-path comes first.
  HostSubPathPtr sub = mark->GetCurve()->GetSubPaths()->GetFirstSubPath();
  // The lower bar's sub-path starts at its upper-left corner, y = H - T - r - 0.5 mm.
  EXPECT_NEAR(sub->GetStartNode()->GetPositionY(), H - T - r - 0.5 * kMm, kTol);
  EXPECT_NEAR(sub->GetNextSubPath()->GetStartNode()->GetPositionY(), H - T + r + 1 * kMm, kTol);
  // The circle's sub-path starts at angle 0, x = L + r.
  EXPECT_NEAR(sub->GetNextSubPath()->GetNextSubPath()->GetStartNode()->GetPositionX(), L + r, kTol);
  // Exactly three sub-paths.
  EXPECT_FALSE(sub->GetNextSubPath()->GetNextSubPath()->GetNextSubPath());
}

TEST_F(HostFixture, BoxesLeaveOutTheOutlineWidthAndPositionIsTheTopLeftCorner) {
  // The rectangle from (1, 3) to (2.5, 2) is 1.5 wide and 1 high, with its upper-left corner at
  // (1, 3).
  HostShapePtr rect = ActiveLayer()->CreateRectangle(1, 3, 2.5, 2, 0, 0, 0, 0);
  rect->GetOutline()->SetWidth(0.5);
  // The 0.5 outline width set above does not enter the size.
  EXPECT_NEAR(rect->GetSizeWidth(), 1.5, kTol);
  EXPECT_NEAR(rect->GetSizeHeight(), 1, kTol);
  EXPECT_NEAR(rect->GetPositionX(), 1, kTol);
  EXPECT_NEAR(rect->GetPositionY(), 3, kTol);
  // Moves the upper-left corner to (4, 4); SetSize then keeps that corner, so the centre lands at
  // 4 + 3/2 = 5.5 and 4 - 2/2 = 3.
  rect->SetPositionAt(3, 4, 4);
  rect->SetSize(3, 2);
  EXPECT_NEAR(rect->GetPositionX(), 4, kTol);
  EXPECT_NEAR(rect->GetPositionY(), 4, kTol);
  EXPECT_NEAR(rect->GetCenterX(), 5.5, kTol);
  EXPECT_NEAR(rect->GetCenterY(), 3, kTol);
}

TEST_F(HostFixture, BreakApartAndUngroupAllReplaceInPlace) {
  auto& layer = ModelLayer();
  // Built in the model: a line, a curve of three sub-paths, a group holding a line and an inner
  // group of two lines, and an ellipse.
  auto before = layer.Add(hostsim::Shape::Line({0, 0}, {1, 0}));
  auto combined = layer.Add(hostsim::Shape::FromCurve(hostsim::Curve(
      {hostsim::SubPath::Line({0, 1}, {1, 1}), hostsim::SubPath::Line({0, 2}, {1, 2}),
       hostsim::SubPath::Line({0, 3}, {1, 3})})));
  combined->outline.color = hostsim::Color::Cmyk(0, 100, 100, 0);
  auto inner = hostsim::Shape::Group({hostsim::Shape::Line({5, 0}, {5, 1}), hostsim::Shape::Line({6, 0}, {6, 1})});
  auto innerFirst = inner->members()[0], innerSecond = inner->members()[1];
  auto groupHead = hostsim::Shape::Line({4, 0}, {4, 1});
  auto group = layer.Add(hostsim::Shape::Group({groupHead, inner}));
  auto after = layer.Add(hostsim::Shape::Ellipse({9, 9}, 1, 1, 0, 360));

  // UngroupAll flattens nested groups in place: the group's slot becomes groupHead, then the inner
  // group's two lines, and the returned range lists the layer's six shapes in order.
  HostShapeRangePtr ungrouped = ActiveLayer()->GetShapes()->GetAll()->UngroupAll();
  hostsim::ShapeList expectedUngrouped;
  for (const auto& s : {before, combined, groupHead, innerFirst, innerSecond, after}) expectedUngrouped.push_back(s);
  EXPECT_EQ(layer.shapes.items(), expectedUngrouped);
  ASSERT_EQ(ungrouped->GetCount(), 6);
  for (LONG i = 1; i <= 6; ++i) EXPECT_EQ(hostsim::ShapeOf(ungrouped->Item(i)), expectedUngrouped[i - 1]);
  // The group is deleted, while its members live on in the layer.
  EXPECT_TRUE(group->deleted);
  EXPECT_FALSE(innerFirst->deleted);

  // BreakApart splits the three-sub-path curve into three one-sub-path shapes in its place, each
  // with its outline colour, so the layer grows from 6 to 8 shapes.
  ungrouped->BreakApart();
  ASSERT_EQ(layer.shapes.size(), 8u);
  EXPECT_EQ(layer.shapes[0], before);
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& piece = layer.shapes[1 + k];
    ASSERT_EQ(piece->curve.subPaths().size(), 1u);
    EXPECT_EQ(piece->curve.subPaths()[0].Start().y, static_cast<double>(k + 1));  // sub-path order
    EXPECT_EQ(piece->outline.color, combined->outline.color);
  }
  // groupHead moves from position 2 to 4, behind the three pieces.
  EXPECT_EQ(layer.shapes[4], groupHead);
  EXPECT_EQ(layer.shapes[7], after);
  EXPECT_TRUE(combined->deleted);
}

TEST_F(HostFixture, ConvertToCurvesKeepsTheHandle) {
  HostShapePtr rect = ActiveLayer()->CreateRectangle(1, 2, 3, 1, 0, 0, 0, 0);
  // The rectangle reports type 1 and has no curve until it is converted.
  EXPECT_EQ(rect->GetType(), 1);
  EXPECT_FALSE(rect->GetCurve());
  // Converting through a range of the layer changes the shape that the earlier handle still refers
  // to.
  ActiveLayer()->GetShapes()->GetAll()->ConvertToCurves();
  EXPECT_EQ(rect->GetType(), 3);
  HostSegmentsPtr segments = rect->GetCurve()->GetSegments();
  // The rectangle from (1, 2) to (3, 1) has four segments, starting at its upper-left corner (1,
  // 2).
  ASSERT_EQ(segments->GetCount(), 4);
  EXPECT_EQ(segments->Item(1)->GetStartNode()->GetPositionX(), 1);
  EXPECT_EQ(segments->Item(1)->GetStartNode()->GetPositionY(), 2);
  EXPECT_EQ(segments->Item(2)->GetStartNode()->GetPositionX(), 3);  // clockwise: upper-right next
  EXPECT_EQ(segments->Item(4)->GetEndNode()->GetPositionY(), 2);    // closing back to the first node
  EXPECT_EQ(segments->Item(1)->GetSegmentType(), 0);

}

TEST_F(HostFixture, TextConvertsToClosedGlyphOutlinesInsideItsBox) {
  // em divides the size by 72 to get inches, taking the size in points: 150 / 25.4 is about 5.906,
  // so em is about 0.082.
  const float size = static_cast<float>(150 / 25.4);
  HostShapePtr text = ActiveLayer()->CreateText(1, 1, "50000001", 2052, 0, "Consolas", size, 0, 0, 0, 0);
  EXPECT_EQ(text->GetType(), 6);
  // Text has no curve, so using the null curve handle raises E_POINTER.
  ExpectComError(E_POINTER, [&] { text->GetCurve()->GetSegments(); });  // no curve before converting
  const double em = size / 72.0;
  // Eight characters of 0.6 em each: a box 4.8 em wide and one em high before converting.
  EXPECT_NEAR(text->GetSizeWidth(), 8 * 0.6 * em, 1e-9);
  EXPECT_NEAR(text->GetSizeHeight(), em, 1e-9);
  // Rotating by 180 keeps the centre, which is read here for comparison after converting.
  text->Rotate(180);
  const double cx = text->GetCenterX(), cy = text->GetCenterY();

  text->ConvertToCurves();
  ASSERT_EQ(text->GetType(), 3);
  auto shape = hostsim::ShapeOf(text);
  // At least one closed sub-path for each of the eight characters.
  EXPECT_GE(shape->curve.subPaths().size(), 8u);
  for (const auto& p : shape->curve.subPaths()) EXPECT_TRUE(p.closed);
  EXPECT_EQ(shape->fill.uniform, true);  // the characters keep their colour
  // The glyphs fill most of the box and stay near it (rotated with it).
  EXPECT_NEAR(text->GetCenterX(), cx, 0.1 * em);
  EXPECT_NEAR(text->GetCenterY(), cy, 0.2 * em);
  EXPECT_GT(text->GetSizeWidth(), 4 * em);
  EXPECT_LT(text->GetSizeWidth(), 5 * em);
  EXPECT_GT(text->GetSizeHeight(), 0.6 * em);
  EXPECT_LT(text->GetSizeHeight(), em);
}

TEST_F(HostFixture, ReverseAndJoinThroughTheInterfaces) {
  HostLayerPtr layer = ActiveLayer();
  HostShapePtr first = layer->CreateEllipse(0, 0, 1, 1, 0, 180, 0);  // runs (-1, 0) over the top to (1, 0)
  HostShapePtr second = layer->CreateEllipse(0, 0, 1, 1, 180, 0, 0);  // runs (1, 0) under to (-1, 0)
  // second is already selected from its creation; adding first makes the selection second, then
  // first.
  first->AddToSelection();
  HostShapePtr both = host->GetActiveSelection()->Combine();
  HostSubPathsPtr subPaths = both->GetCurve()->GetSubPaths();
  ASSERT_EQ(subPaths->GetCount(), 2);
  HostSubPathPtr f = subPaths->GetFirstSubPath();  // the first selected shape's arc is last
  EXPECT_NEAR(f->GetStartNode()->GetPositionX(), -1, kTol);
  HostSubPathPtr n = f->GetNextSubPath();
  EXPECT_NEAR(n->GetStartNode()->GetPositionX(), 1, kTol);
  // f ends at (1, 0), where n starts, so joining these nodes merges the two arcs into one
  // sub-path.
  f->GetEndNode()->JoinWith(n->GetStartNode());
  EXPECT_EQ(subPaths->GetCount(), 1);
  // Handles are fetched anew after the merge; joining the single sub-path's end to its start
  // closes it.
  both->GetCurve()->GetSubPaths()->GetFirstSubPath()->GetEndNode()->JoinWith(
      both->GetCurve()->GetSubPaths()->GetFirstSubPath()->GetStartNode());
  EXPECT_TRUE(hostsim::ShapeOf(both)->curve.subPaths()[0].closed);
  // Joining the ends of a sub-path that is already closed is refused with E_INVALIDARG.
  ExpectComError(E_INVALIDARG, [&] {
    both->GetCurve()->GetSubPaths()->GetFirstSubPath()->GetEndNode()->JoinWith(
        both->GetCurve()->GetSubPaths()->GetFirstSubPath()->GetStartNode());
  });
}

// --- documents and colours -------------------------------------------------------------------

TEST_F(HostFixture, CreatedDocumentHasItsOriginAtThePageCentreUntilMoved) {
  HostDocumentOptionsPtr options = host->CreateDocumentOptions();
  options->SetDocumentOption(1);
  // A 4 by 2 page.
  options->SetWidth(4);
  options->SetHeight(2);
  options->SetResolution(300);
  host->CreateDocument(options);
  // The created document becomes the active one.
  ASSERT_EQ(app->activeDocument()->pages[0]->width, 4);
  HostShapePtr atCentre = ActiveLayer()->CreateLineSegment(0, 0, 1, 0);
  // A line drawn from (0, 0) starts at (2, 1) in the model, the centre of the 4 by 2 page.
  EXPECT_EQ(app->activeDocument()->activePage->activeLayer->shapes[0]->curve.subPaths()[0].Start(),
            (hostsim::Point{2, 1}));
  host->GetActiveDocument()->SetOriginX(-2);
  host->GetActiveDocument()->SetOriginY(-1);
  // After the origin moves by (-2, -1), the same line reads position (2, 1), the value its model
  // start already had.
  EXPECT_NEAR(atCentre->GetPositionX(), 2, kTol);
  EXPECT_NEAR(atCentre->GetPositionY(), 1, kTol);

  host->GetActiveDocument()->Close();
  // Closing the created document makes the fixture's document active again.
  EXPECT_EQ(app->activeDocument(), doc);  // the one active before it
}

TEST_F(HostFixture, ColoursAreLiveAndFillColourMakesAUniformFill) {
  HostShapePtr shape = ActiveLayer()->CreateEllipse(1, 1, 0.5, 0.5, 0, 360, 0);
  HostColorPtr outlineColor = shape->GetOutline()->GetColor();
  shape->GetOutline()->GetColor()->SetCmyk(100, 0, 100, 0);
  // outlineColor was fetched before SetCmyk was called through another handle, yet it reads the
  // new values.
  EXPECT_EQ(outlineColor->GetCyan(), 100);
  EXPECT_EQ(outlineColor->GetMagenta(), 0);
  EXPECT_EQ(outlineColor->GetColorModel(), 2);
  // A new ellipse has no uniform fill; setting a fill colour gives it one, and SetNoFill takes it
  // away.
  EXPECT_FALSE(hostsim::ShapeOf(shape)->fill.uniform);
  shape->GetFill()->GetColor()->SetCmyk(0, 0, 0, 100);
  EXPECT_TRUE(hostsim::ShapeOf(shape)->fill.uniform);
  shape->GetFill()->SetNoFill();
  EXPECT_FALSE(hostsim::ShapeOf(shape)->fill.uniform);
  shape->GetOutline()->SetNoOutline();
  EXPECT_EQ(shape->GetOutline()->GetOutlineKind(), 0);

  // Dashes are (dash, gap) pairs read from index 1: dash 2 is 1 and gap 1 is 2; index 3 lies past
  // the two pairs.
  hostsim::ShapeOf(shape)->outline.dashes = {{4, 2}, {1, 2}};
  HostOutlineStylePtr style = shape->GetOutline()->GetStyle();
  EXPECT_EQ(style->GetDashCount(), 2);
  EXPECT_EQ(style->GetDashLength(2), 1);
  EXPECT_EQ(style->GetGapLength(1), 2);
  ExpectComError(E_INVALIDARG, [&] { style->GetDashLength(3); });

  EXPECT_EQ(host->CreateCmykColor(0, 0, 0, 100)->GetBlack(), 100);
}

TEST_F(HostFixture, CommandBarsFindByIndexOrNameAndControlsShiftOnRemove) {
  HostCommandBarsPtr bars = host->GetCommandBars();
  // Before the bar exists, finding it by name is refused.
  ExpectComError(E_INVALIDARG, [&] { bars->Item("Tavro Standard"); });
  bars->AddCommandBar("Tavro Standard", 4, VARIANT_FALSE);
  EXPECT_EQ(_bstr_t(bars->Item(1)->GetName()), _bstr_t("Tavro Standard"));
  HostControlsPtr controls = bars->Item("Tavro Standard")->GetControls();
  // Each button goes in at position count + 1, appending A, B and C in turn.
  for (const char* id : {"A", "B", "C"}) controls->AddCustomButton("cat", id, controls->GetCount() + 1, 0);
  // Removing the first button shifts B to index 1 and leaves two.
  controls->Remove(1);
  EXPECT_EQ(_bstr_t(controls->Item(1)->GetCommandId()), _bstr_t("B"));
  EXPECT_EQ(controls->GetCount(), 2);
  ExpectComError(E_INVALIDARG, [&] { controls->Item(3); });
  controls->Item(1)->SetIconFromFile("C:\\Host\\Plugins64\\b.bmp");
  // The model control stores the icon path exactly as given.
  EXPECT_EQ(app->commandBars[0]->controls[0]->iconPath, u"C:\\Host\\Plugins64\\b.bmp");
}

TEST_F(HostFixture, ApplicationStateCallsAreRecorded) {
  host->SetBatchMode(1);
  host->SetBatchMode(0);
  host->Refresh();
  host->GetActiveWindow()->RefreshWindow();
  // Both batch mode settings are kept, in the order set.
  EXPECT_EQ(app->batchModeHistory(), (std::vector<bool>{true, false}));
  EXPECT_EQ(app->refreshes, 1);
  EXPECT_EQ(doc->windowRefreshes, 1);
  // The program path ends with a backslash.
  EXPECT_EQ(_bstr_t(host->GetProgramPath()).view().back(), u'\\');
  ExpectComError(E_INVALIDARG, [&] { host->UnadviseEvents(0); });
  // A new settings handle for each option; the document records the options in the order they were
  // set, 1, 3 and 56, together with their values.
  for (int option : {1, 2, 3}) {
    HostPdfSettingsPtr settings = host->GetActiveDocument()->GetPdfSettings();
    if (option == 1) settings->SetPdfOption01(0);
    if (option == 2) settings->SetPdfOption03("Administrator");
    if (option == 3) settings->SetPdfOption56(95);
  }
  EXPECT_EQ(doc->pdfOptionOrder, (std::vector<int>{1, 3, 56}));
  EXPECT_EQ(std::get<std::u16string>(doc->pdfOptions.at(3)), u"Administrator");
  EXPECT_EQ(std::get<LONG>(doc->pdfOptions.at(56)), 95);
}

}  // namespace
