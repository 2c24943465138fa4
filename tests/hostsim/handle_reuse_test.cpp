// A host object may hand out the child it gave last when asked for the same one again. Whatever
// changed in between, the answers through a kept chain of handles must be those of handles made
// anew for every value, and a handle onto a deleted shape must refuse every call.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "hostsim/application.h"
#include "hostsim/edit.h"
#include "hostsim/handles.h"
#include "hostsim/outline_ops.h"
#include "platform/com_error.h"

namespace {

using hostsim::Point;
using hostsim::SubPath;
using ShapesSource = std::function<HostShapesPtr()>;

// Appends "what=value " to out, or "what=error N" when the read raises a _com_error, so a refused
// call becomes part of the compared text instead of ending the walk; an empty what still writes
// the '='.
template <class Read>
void Note(std::string& out, const char* what, Read read) {
  out += what;
  out += '=';
  try {
    std::ostringstream value;
    value << read();
    out += value.str();
  } catch (const _com_error& e) {
    out += "error " + std::to_string(e.Error());
  }
  out += ' ';
}

// Every value of shape i, each taken from shapes() anew as the layer reader takes them: type,
// segments in order, outline, pen colour and dashes.
std::string Walk(const ShapesSource& shapes, int i) {
  std::string out;
  // Every read fetches the shape from shapes() again and descends the chain anew, so through a
  // kept collection each call may be answered by a reused child, while the anew source builds
  // every handle from the application down.
  const auto shape = [&] { return shapes()->Item(_variant_t(i)); };
  Note(out, "type", [&] { return shape()->GetType(); });
  bool isCurve = false;
  // The assignment happens only if GetCurve returns; when it raises, isCurve stays false and the
  // segment part is skipped.
  Note(out, "curve", [&] { return isCurve = static_cast<bool>(shape()->GetCurve()); });
  if (isCurve) {
    const auto segments = [&] { return shape()->GetCurve()->GetSegments(); };
    LONG count = 0;
    // Likewise count stays 0 when GetCount raises, so no segment is read.
    Note(out, "segments", [&] { return count = segments()->GetCount(); });
    // Segments are read from 1 through count, as the collections index from 1.
    for (LONG j = 1; j <= count; ++j) {
      const auto segment = [&] { return segments()->Item(j); };
      out += "\n ";
      Note(out, "start", [&] { return segment()->GetStartNode()->GetPositionX(); });
      Note(out, "", [&] { return segment()->GetStartNode()->GetPositionY(); });
      Note(out, "type", [&] { return segment()->GetSegmentType(); });
      Note(out, "controls", [&] { return segment()->GetControl1X(); });
      Note(out, "", [&] { return segment()->GetControl1Y(); });
      Note(out, "", [&] { return segment()->GetControl2X(); });
      Note(out, "", [&] { return segment()->GetControl2Y(); });
      Note(out, "end", [&] { return segment()->GetEndNode()->GetPositionX(); });
      Note(out, "", [&] { return segment()->GetEndNode()->GetPositionY(); });
    }
    out += '\n';
  }
  const auto outline = [&] { return shape()->GetOutline(); };
  // Each outline, colour and style value is read through an outline fetched anew from a shape
  // fetched anew.
  Note(out, "outline", [&] { return outline()->GetOutlineKind(); });
  Note(out, "width", [&] { return outline()->GetWidth(); });
  Note(out, "model", [&] { return outline()->GetColor()->GetColorModel(); });
  Note(out, "cmyk", [&] { return outline()->GetColor()->GetCyan(); });
  Note(out, "", [&] { return outline()->GetColor()->GetMagenta(); });
  Note(out, "", [&] { return outline()->GetColor()->GetYellow(); });
  Note(out, "", [&] { return outline()->GetColor()->GetBlack(); });
  Note(out, "dashes", [&] { return outline()->GetStyle()->GetDashCount(); });
  return out;
}

// A letter page with a Cut layer of three shapes: a curve of two open sub-paths (a cubic, then
// three lines), a closed triangle and a dashed rectangle.
struct Sheet {
  // Default member initialisers run in declaration order, so app exists before doc, host and the
  // layers that use it; reordering these fields would use members before they are built.
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::shared_ptr<hostsim::Document> doc = app->OpenDocument(8.5, 11.0);
  HostApplicationPtr host = hostsim::MakeApplicationHandle(app);
  std::shared_ptr<hostsim::Layer> cut = doc->activePage->AddLayer(u"Cut");
  // A second layer gives the reorder edit somewhere to move a shape out to and back from.
  std::shared_ptr<hostsim::Layer> other = doc->activePage->AddLayer(u"Other");
  // Add appends, so twoPaths is shape 1 of Cut, triangle 2 and rectangle 3; the edit indices below
  // rely on these positions.
  std::shared_ptr<hostsim::Shape> twoPaths =
      cut->Add(hostsim::Shape::FromCurve(hostsim::Curve({SubPath::Cubic({1, 1}, {1.2, 1.5}, {1.8, 1.5}, {2, 1}),
                                                         SubPath::Polyline({{3, 3}, {4, 3}, {4, 4}, {3, 4}}, false)})));
  std::shared_ptr<hostsim::Shape> triangle =
      cut->Add(hostsim::Shape::FromCurve(hostsim::Curve({SubPath::Polyline({{5, 5}, {6, 5}, {6, 6}}, true)})));
  std::shared_ptr<hostsim::Shape> rectangle = cut->Add(hostsim::Shape::Rectangle({1, 8}, {3, 7}));

  // The triangle gets a CMYK outline colour and the rectangle two dash pairs, so the walk's colour
  // and dash reads have values an edit can change.
  Sheet() {
    triangle->outline.color = hostsim::Color::Cmyk(100, 0, 100, 0);
    rectangle->outline.dashes = {{2, 1}, {1, 1}};
  }
  // Builds a new chain from the application down on every call: the reference the kept chain is
  // compared against.
  HostShapesPtr FreshShapes() const {
    return host->GetActiveDocument()->GetActivePage()->GetLayers()->FindLayer("Cut")->GetShapes();
  }
};

struct Edit {
  const char* name;
  int index;  // the shape read before and after
  std::function<void(Sheet&)> change;
};

// Each edit must change something Walk reads at its index, or the final check of the test fails: a
// different shape at the index, a changed segment count, a type change, segments moved between
// sub-paths, or a changed outline.
const Edit kEdits[] = {
    {"the shape is deleted", 1, [](Sheet& s) { hostsim::DeleteShape(*s.app, s.twoPaths); }},
    {"the shapes are reordered", 1,
     [](Sheet& s) {
       // Moving out and back changes Cut's order, so index 1 no longer reads twoPaths.
       hostsim::MoveToLayer(s.twoPaths, s.other);
       hostsim::MoveToLayer(s.twoPaths, s.cut);
     }},
    {"another shape takes the index", 1, [](Sheet& s) { hostsim::BreakApart(*s.app, s.twoPaths); }},
    {"the segment count changes", 2,
     [](Sheet& s) { s.triangle->curve.EditSubPaths()[0] = SubPath::Polyline({{5, 5}, {7, 5}, {7, 7}, {5, 7}}, true); }},
    {"the shape is converted to curves", 3, [](Sheet& s) { s.rectangle->ConvertToCurves(); }},
    {"the segments move into another sub-path", 1,
     [](Sheet& s) { ASSERT_TRUE(s.twoPaths->curve.Join(0, true, 1, false, {2.5, 2})); }},
    {"the outline changes", 2,
     [](Sheet& s) {
       // Width, colour and dashes all change, and the outline part of Walk reads each of them.
       s.triangle->outline.width = 0.02;
       s.triangle->outline.color = hostsim::Color::Cmyk(0, 100, 100, 0);
       s.triangle->outline.dashes = {{3, 2}};
     }},
};

// Each edit gets a new Sheet; the kept collection is walked before the edit, so children can be
// cached, and again after it; both walks must equal walks through handles made anew, and the after
// text must differ from the before one.
TEST(HandleReuse, AfterAnEditTheKeptHandlesAnswerAsNewOnesWould) {
  for (const Edit& edit : kEdits) {
    SCOPED_TRACE(edit.name);
    Sheet sheet;
    // kept is held across the edit, so any child it cached during the first walk is what the
    // second walk meets.
    const HostShapesPtr kept = sheet.FreshShapes();
    const ShapesSource throughKept = [&] { return kept; };
    const ShapesSource anew = [&] { return sheet.FreshShapes(); };
    const std::string before = Walk(throughKept, edit.index);
    EXPECT_EQ(before, Walk(anew, edit.index));
    edit.change(sheet);
    const std::string after = Walk(throughKept, edit.index);
    EXPECT_EQ(after, Walk(anew, edit.index));
    EXPECT_NE(after, before) << "the edit changes nothing the walk reads";
  }
}

// Handles onto a shape hold a count on it: the counts show which shapes host objects keep.
TEST(HandleReuse, OnlyTheLastShapeReadIsKeptAndNothingOnceTheCollectionGoes) {
  Sheet sheet;
  // The count held outside any handle; a count above it means a host object holds the shape.
  const long unheld = sheet.twoPaths.use_count();  // this test's and the layer's
  {
    const HostShapesPtr shapes = sheet.FreshShapes();
    const ShapesSource throughKept = [&] { return shapes; };
    // After walking shapes 1 to 3 through one collection, only the rectangle, read last, is still
    // held; the children kept for the earlier shapes were let go.
    for (int i = 1; i <= 3; ++i) Walk(throughKept, i);
    EXPECT_EQ(sheet.twoPaths.use_count(), unheld);
    EXPECT_EQ(sheet.triangle.use_count(), unheld);
    EXPECT_GT(sheet.rectangle.use_count(), unheld);
  }
  // Once the collection handle leaves its scope, every count falls back, so nothing but that chain
  // held the shapes.
  for (const auto* shape : {&sheet.twoPaths, &sheet.triangle, &sheet.rectangle}) EXPECT_EQ(shape->use_count(), unheld);
}

// Handles onto shape 1 and onto its curve, segments and outline must all return the deleted status
// once the shape is deleted, including those whose children the walk just cached.
TEST(HandleReuse, HandlesOntoADeletedShapeRefuseEvenWhereAChildIsKept) {
  Sheet sheet;
  const HostShapesPtr shapes = sheet.FreshShapes();
  const ShapesSource throughKept = [&] { return shapes; };
  // This walk caches children beneath the kept collection, so the calls below go through handles
  // that may hold a kept child.
  Walk(throughKept, 1);
  const HostShapePtr shape = shapes->Item(_variant_t(1));
  const HostCurvePtr curve = shape->GetCurve();
  const HostSegmentsPtr segments = curve->GetSegments();
  const HostOutlinePtr outline = shape->GetOutline();
  hostsim::DeleteShape(*sheet.app, sheet.twoPaths);

  HostCurve* curveAgain = nullptr;
  EXPECT_EQ(shape->raw_GetCurve(&curveAgain), hostsim::kObjectDeleted);
  HostOutline* outlineAgain = nullptr;
  EXPECT_EQ(shape->raw_GetOutline(&outlineAgain), hostsim::kObjectDeleted);
  HostSegments* segmentsAgain = nullptr;
  EXPECT_EQ(curve->raw_GetSegments(&segmentsAgain), hostsim::kObjectDeleted);
  HostSegment* segment = nullptr;
  // Index 4 lies within the shape's segment count before deletion (one cubic plus three lines), so
  // the refusal comes from the deletion, not from the index.
  EXPECT_EQ(segments->raw_Item(4, &segment), hostsim::kObjectDeleted);
  HostColor* color = nullptr;
  EXPECT_EQ(outline->raw_GetColor(&color), hostsim::kObjectDeleted);
  HostOutlineStyle* style = nullptr;
  EXPECT_EQ(outline->raw_GetStyle(&style), hostsim::kObjectDeleted);
  // Each refused call also leaves its out pointer null.
  EXPECT_EQ(curveAgain, nullptr);
  EXPECT_EQ(outlineAgain, nullptr);
  EXPECT_EQ(segmentsAgain, nullptr);
  EXPECT_EQ(segment, nullptr);
  EXPECT_EQ(color, nullptr);
  EXPECT_EQ(style, nullptr);
}

}  // namespace
