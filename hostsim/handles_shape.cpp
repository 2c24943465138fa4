// Shape collections, ranges and shapes (the selection shape included).
#include "hostsim/handle_base.h"
#include "hostsim/handle_kept_child.h"
#include "hostsim/handles.h"
#include "hostsim/outline_ops.h"

namespace hostsim {

namespace {

// Keeps, in their order, the shapes whose deleted flag is clear. A range or the selection can
// still hold shapes deleted since it was made, so most reading and moving calls below filter
// through this first. An empty input gives an empty list.
ShapeList LiveOnly(const ShapeList& shapes) {
  ShapeList live;
  live.reserve(shapes.size());
  for (const auto& s : shapes)
    if (!s->deleted) live.push_back(s);
  return live;
}

// Unites the bounding boxes of all the given shapes with Box::Add. An empty list returns a Box to
// which nothing was added, so callers that divide by or move from the box first check for an empty
// list or a zero extent.
Box BoxOf(const ShapeList& shapes) {
  Box box;
  for (const auto& s : shapes) box.Add(s->BoundingBox());
  return box;
}

// Boxes and moves in interface coordinates, taken in the first shape's document.
Point OffsetOf(const ShapeList& shapes) { return shapes.empty() ? Point{} : OriginOffset(*shapes.front()); }

// Applies one and the same transform to each shape in turn, so the shapes keep their layout
// relative to each other.
void TransformAll(const ShapeList& shapes, const Affine& t) {
  for (const auto& s : shapes) s->Transform(t);
}

// Accepts only the three integer VARIANT types. Any other type, strings and floating values
// included, returns false and leaves value untouched, and raw_Item turns that into E_INVALIDARG.
bool ReadIndex(const VARIANT& index, LONG& value) {
  switch (index.vt) {
    case VT_INT:
      value = index.intVal;
      return true;
    case VT_I4:
      value = index.lVal;
      return true;
    case VT_I2:
      value = index.iVal;
      return true;
    default:
      return false;
  }
}

// Adds the first shape's origin offset to (x, y) to reach document coordinates, then translates
// every shape by the target minus the joint box's top-left. For example, offset (10, 0), x 5, y 5
// and a top-left of (20, 30) give a target of (15, 5) and a translation of (-5, -25). Both
// refusals happen before any shape moves.
HRESULT MoveTopLeftTo(const ShapeList& shapes, LONG reference, double x, double y) {
  if (reference != 3) return ReportFailure(E_INVALIDARG, "only reference 3 (top-left) is supported");
  if (shapes.empty()) return ReportFailure(E_FAIL, "nothing to move");
  const Point target = Point{x, y} + OffsetOf(shapes);
  const Point corner = BoxOf(shapes).TopLeft();
  TransformAll(shapes, Affine::Translation(target.x - corner.x, target.y - corner.y));
  return S_OK;
}

// A range's list is shared by the range and every collection taken from it, never copied: the
// quadratic operations fetch a range's shapes anew for every single read.
using SharedList = std::shared_ptr<const ShapeList>;

// Which of the four kinds of source a ShapesHandle reads: a layer's order, a group's members, the
// application's current selection, or a fixed shared list.
enum class ShapesSource { Layer, Group, Selection, List };

// One class per source: a call then takes no turn on which source it reads.
template <ShapesSource source>
class ShapesHandle final : public ComHandle<HostShapes> {
 public:
  using Source = ShapesSource;

  // Only the pointer that matches the source is set. The factories at the end of the file pass
  // null for the others.
  ShapesHandle(const AppPtr& app, std::shared_ptr<Layer> layer, std::shared_ptr<Shape> group, SharedList list)
      : ComHandle(app), layer_(std::move(layer)), group_(std::move(group)), list_(std::move(list)) {}

  // Order() is looked up once and handed to Count, so a layer or group reports its order's size,
  // and the selection or a list reports its own count.
  HRESULT raw_GetCount(LONG* place) override {
    return Get("HostShapes.GetCount", place, [=, this](auto* result) {
      *result = static_cast<LONG>(Count(Order()));
      return S_OK;
    });
  }
  // Indices are one-based, so index 1 reads At(0). item_.Get receives a factory and the shape's
  // address as its key, which ties a kept handle to that shape rather than to the position.
  HRESULT raw_Item(const VARIANT& index, HostShape** place) override {
    return Get("HostShapes.Item", place, [this, &index](auto* result) {
      LONG i = 0;
      if (!ReadIndex(index, i)) return ReportFailure(E_INVALIDARG, "the index must be an integer");
      const std::shared_ptr<Shape>* shape = At(static_cast<std::size_t>(i) - 1);  // 0 and below wrap past the end
      if (!shape) return ReportFailure(E_INVALIDARG, "no such shape");
      *result = item_.Get([this, shape] { return NewShape(appPtr(), *shape); }, shape->get());
      return S_OK;
    }, index);
  }
  // A layer or group source copies its order's items into a new range. The selection source takes
  // a range over the selection. A list source hands its shared list to the new range without
  // copying it.
  HRESULT raw_GetAll(HostShapeRange** place) override {
    return Get("HostShapes.GetAll", place, [=, this](auto* result) {
      if (const ShapeOrder* order = Order())
        *result = NewRange(appPtr(), order->items());
      else if constexpr (source == Source::Selection)
        *result = NewSelectionRange(appPtr());
      else
        *result = NewSharedRange(list_);
      return S_OK;
    });
  }

 private:
  // Counting and reading one shape cost nothing of the others. The order (none for the selection
  // and lists) is looked up once per call.
  const ShapeOrder* Order() const {
    // With if constexpr only the branch for this source is compiled, and Selection and List fall
    // through to nullptr.
    if constexpr (source == Source::Layer) return &layer_->shapes;
    if constexpr (source == Source::Group) return &group_->members();
    return nullptr;
  }
  // Takes the order from the caller so that a call needs only one lookup. With no order, the count
  // is the selection's count from the application or the size of the shared list.
  std::size_t Count(const ShapeOrder* order) const {
    if (order) return order->size();
    if constexpr (source == Source::Selection) return app().SelectionCount();
    return list_->size();
  }
  // Shape i, or null past the end.
  const std::shared_ptr<Shape>* At(std::size_t i) const {
    // For layers and groups, Seek decides the past-the-end case. For the selection and lists, the
    // bound is checked here against Count(nullptr) before indexing.
    if (const ShapeOrder* order = Order()) return order->Seek(i);
    if (i >= Count(nullptr)) return nullptr;
    if constexpr (source == Source::Selection) return &app().SelectedAt(i);
    return &(*list_)[i];
  }
  // Defined after RangeHandle, because that class must be complete before this can construct one.
  HostShapeRange* NewSharedRange(const SharedList& list) const;
  // Layer and group collections report themselves dead with their layer or group. Selection and
  // list collections always report themselves alive.
  bool Alive() const override {
    if constexpr (source == Source::Layer) return !layer_->deleted;
    if constexpr (source == Source::Group) return !group_->deleted;
    return true;
  }
  // Set only for the Layer source.
  std::shared_ptr<Layer> layer_;
  // Set only for the Group source.
  std::shared_ptr<Shape> group_;
  // Set only for the List source, and passed on unchanged to any range made by GetAll.
  SharedList list_;
  // Keyed by the shape now at the index: the kept handle holds a count on its shape, so no other
  // shape can take its address while it is kept.
  KeptChild<ComHandle<HostShape>, const Shape*> item_;
};

// Acts on a list of shapes that is fixed when the range is made. The shapes in it can still be
// deleted later, which is why most operations go through LiveOnly.
class RangeHandle : public ComHandle<HostShapeRange> {
 public:
  // shapes_ binds to *list_ only after list_ is initialised, which the member order guarantees.
  // The reference stays valid for as long as list_ holds the list.
  RangeHandle(const AppPtr& app, SharedList shapes) : ComHandle(app), list_(std::move(shapes)), shapes_(*list_) {}

  // Reads the list unfiltered, so shapes deleted since the range was made are still counted.
  HRESULT raw_GetCount(LONG* place) override {
    return Get("HostShapeRange.GetCount", place, [=, this](auto* result) {
      *result = static_cast<LONG>(shapes_.size());
      return S_OK;
    });
  }
  // A List-source collection over the same shared list, so its count and indices match this
  // range's.
  HRESULT raw_GetShapes(HostShapes** place) override {
    return Get("HostShapeRange.GetShapes", place, [=, this](auto* result) {
      *result = new ShapesHandle<ShapesSource::List>(appPtr(), nullptr, nullptr, list_);
      return S_OK;
    });
  }
  // Bounds are checked against the unfiltered list, so a deleted shape at the index is still
  // returned. Each call makes a new ShapeHandle rather than a kept one.
  HRESULT raw_Item(LONG index, HostShape** place) override {
    return Get("HostShapeRange.Item", place, [=, this](auto* result) {
      if (index < 1 || static_cast<std::size_t>(index) > shapes_.size())
        return ReportFailure(E_INVALIDARG, "no such shape in the range");
      *result = NewShape(appPtr(), shapes_[static_cast<std::size_t>(index - 1)]);
      return S_OK;
    }, index);
  }
  // The whole list, deleted shapes included, goes to DeleteShapes.
  HRESULT raw_Delete() override {
    return Run("HostShapeRange.Delete", [=, this] {
      DeleteShapes(app(), shapes_);
      return S_OK;
    });
  }
  // Combine returns null when it has nothing to combine, and that becomes E_FAIL.
  HRESULT raw_Combine(HostShape** place) override {
    return Get("HostShapeRange.Combine", place, [=, this](auto* result) {
      auto combined = hostsim::Combine(app(), shapes_);
      if (!combined) return ReportFailure(E_FAIL, "nothing to combine");
      *result = NewShape(appPtr(), combined);
      return S_OK;
    });
  }
  HRESULT raw_ConvertToCurves() override {
    return Run("HostShapeRange.ConvertToCurves", [=, this] {
      for (const auto& s : LiveOnly(shapes_)) s->ConvertToCurves();
      return S_OK;
    });
  }
  // The shapes that UngroupAll returns become a new range of their own.
  HRESULT raw_UngroupAll(HostShapeRange** place) override {
    return Get("HostShapeRange.UngroupAll", place, [=, this](auto* result) {
      *result = NewRange(appPtr(), hostsim::UngroupAll(app(), shapes_));
      return S_OK;
    });
  }
  // Each piece is made, but no range is built for the pieces.
  HRESULT raw_BreakApart() override {
    return Run("HostShapeRange.BreakApart", [=, this] {
      BreakAll();
      return S_OK;
    });
  }
  HRESULT raw_BreakApartToRange(HostShapeRange** place) override {
    return Get("HostShapeRange.BreakApartToRange", place, [=, this](auto* result) {
      *result = NewRange(appPtr(), BreakAll());
      return S_OK;
    });
  }
  // GroupShapes receives the unfiltered list, and a null result becomes E_FAIL.
  HRESULT raw_GroupToShape(HostShape** place) override {
    return Get("HostShapeRange.GroupToShape", place, [=, this](auto* result) {
      auto group = GroupShapes(shapes_);
      if (!group) return ReportFailure(E_FAIL, "nothing to group");
      *result = NewShape(appPtr(), group);
      return S_OK;
    });
  }
  // Adds the live shapes one at a time, whereas RemoveFromSelection below hands over the whole
  // list at once.
  HRESULT raw_AddToSelection() override {
    return Run("HostShapeRange.AddToSelection", [=, this] {
      for (const auto& s : LiveOnly(shapes_)) app().AddToSelection(s);
      return S_OK;
    });
  }
  HRESULT raw_RemoveFromSelection() override {
    return Run("HostShapeRange.RemoveFromSelection", [=, this] {
      app().RemoveFromSelection(shapes_);
      return S_OK;
    });
  }
  // Replaces the selection with the live shapes of the range.
  HRESULT raw_CreateSelection() override {
    return Run("HostShapeRange.CreateSelection", [=, this] {
      app().SetSelection(LiveOnly(shapes_));
      return S_OK;
    });
  }
  // Width of the joint box of the live shapes. The same holds for the height below.
  HRESULT raw_GetSizeWidth(double* place) override {
    return Get("HostShapeRange.GetSizeWidth", place, [=, this](auto* result) {
      *result = BoxOf(LiveOnly(shapes_)).Width();
      return S_OK;
    });
  }
  HRESULT raw_GetSizeHeight(double* place) override {
    return Get("HostShapeRange.GetSizeHeight", place, [=, this](auto* result) {
      *result = BoxOf(LiveOnly(shapes_)).Height();
      return S_OK;
    });
  }
  // When no live shape is left, MoveTopLeftTo fails with E_FAIL.
  HRESULT raw_SetPositionAt(LONG reference, double x, double y) override {
    return Run("HostShapeRange.SetPositionAt", [=, this] { return MoveTopLeftTo(LiveOnly(shapes_), reference, x, y); },
               reference, x, y);
  }
  // Copy k of every shape moves k steps from the original. A mode of 2 steps by the range's size
  // plus the distance (the distance is the gap between copies), any other mode by the distance
  // alone; X direction 1 steps right, any other left; Y direction 3 steps down, any other up.
  // The copies go to the end of their originals' layers and are not selected.
  HRESULT raw_StepAndRepeat(LONG copies, double distanceX, double distanceY, LONG modeX, LONG directionX, LONG modeY,
                            LONG directionY, HostShapeRange** place) override {
    // For example, a box 10 wide with distanceX 2, modeX 2 and directionX 1 gives stepX = (10 + 2)
    // × 1 = 12. With copies 2, the copies then sit 12 and 24 to the right. A copies value of 0 or
    // less makes an empty range.
    return Get("HostShapeRange.StepAndRepeat", place, [=, this](auto* result) {
      const ShapeList originals = LiveOnly(shapes_);
      const Box box = BoxOf(originals);
      const double stepX = ((modeX == 2 ? box.Width() : 0.0) + distanceX) * (directionX == 1 ? 1 : -1);
      const double stepY = ((modeY == 2 ? box.Height() : 0.0) + distanceY) * (directionY == 3 ? -1 : 1);
      ShapeList made;
      // The loop runs by round and then by original, so the range lists every original's first
      // copy before any second copy.
      for (LONG k = 1; k <= copies; ++k) {
        for (const auto& original : originals) {
          auto copy = original->Duplicate();
          copy->Transform(Affine::Translation(k * stepX, k * stepY));
          // Each copy is added to the layer of its own original, not to the active layer.
          original->layer->Add(copy);
          made.push_back(copy);
        }
      }
      *result = NewRange(appPtr(), std::move(made));
      return S_OK;
    }, copies, distanceX, distanceY, modeX, directionX, modeY, directionY);
  }
  // The position, order and source flags are the host's own: the boundary goes on top of the
  // active layer and the shapes stay.
  HRESULT raw_CreateBoundary(double x, double y, LONG placeOnTop, VARIANT_BOOL deleteSource,
                             HostShape** place) override {
    // x, y, placeOnTop and deleteSource are only passed to Get along with the operation name.
    return Get("HostShapeRange.CreateBoundary", place, [=, this](auto* result) {
      const ShapeList live = LiveOnly(shapes_);
      if (live.empty()) return ReportFailure(E_FAIL, "nothing to bound");
      // The page, and so the layer that receives the boundary, is taken from the first live shape
      // alone.
      const auto& page = live.front()->layer->page;
      if (!page->activeLayer) return ReportFailure(E_FAIL, "the page has no active layer");
      auto boundary = Boundary(live, page->activeLayer);
      if (!boundary) return ReportFailure(E_FAIL, "the shapes have no area to bound");
      *result = NewShape(appPtr(), boundary);
      return S_OK;
    }, x, y, placeOnTop, deleteSource);
  }
  // Accepts any mode and changes nothing. ProcessSeparated below likewise only succeeds.
  HRESULT raw_SetRangeMode(LONG mode) override {
    return Run("HostShapeRange.SetRangeMode", [] { return S_OK; }, mode);
  }
  HRESULT raw_ProcessSeparated() override { return Run("HostShapeRange.ProcessSeparated", [] { return S_OK; }); }

 private:
  // Breaks each live shape apart in order and joins all the pieces into one list, which both
  // BreakApart calls share.
  ShapeList BreakAll() {
    ShapeList all;
    for (const auto& s : LiveOnly(shapes_))
      for (const auto& piece : hostsim::BreakApart(app(), s)) all.push_back(piece);
    return all;
  }
  // Owns the list.
  SharedList list_;
  // Refers to the list owned by list_.
  const ShapeList& shapes_;
};

// Shares the list with the new range without copying it.
template <ShapesSource source>
HostShapeRange* ShapesHandle<source>::NewSharedRange(const SharedList& list) const {
  return new RangeHandle(appPtr(), list);
}

// A shape, or with no shape the selection taken as one shape.
class ShapeHandle : public ComHandle<HostShape> {
 public:
  // A null shape makes this handle stand for the current selection.
  ShapeHandle(const AppPtr& app, const std::shared_ptr<Shape>& shape) : ComHandle(app), shape_(shape) {}

  // The selection reports type 0. A shape reports the numeric value of its kind.
  HRESULT raw_GetType(LONG* place) override {
    return Get("HostShape.GetType", place, [=, this](auto* result) {
      *result = shape_ ? static_cast<LONG>(shape_->kind) : 0;
      return S_OK;
    });
  }
  // For a shape that is not a curve, and for the selection, nothing is assigned and the call still
  // succeeds. The curve handle is kept in curve_.
  HRESULT raw_GetCurve(HostCurve** place) override {
    return Get("HostShape.GetCurve", place, [=, this](auto* result) {
      if (shape_ && shape_->kind == ShapeKind::Curve) *result = curve_.Get([this] { return NewCurve(appPtr(), shape_); });
      return S_OK;
    });
  }
  // The outline handle is kept in outline_. The fill handle below is made anew on every call.
  HRESULT raw_GetOutline(HostOutline** place) override {
    return Get("HostShape.GetOutline", place, [=, this](auto* result) {
      if (!shape_) return ReportFailure(E_NOTIMPL, "the selection has no outline of its own");
      *result = outline_.Get([this] { return NewOutline(appPtr(), shape_); });
      return S_OK;
    });
  }
  HRESULT raw_GetFill(HostFill** place) override {
    return Get("HostShape.GetFill", place, [=, this](auto* result) {
      if (!shape_) return ReportFailure(E_NOTIMPL, "the selection has no fill of its own");
      *result = NewFill(appPtr(), shape_);
      return S_OK;
    });
  }
  HRESULT raw_GetLayer(HostLayer** place) override {
    return Get("HostShape.GetLayer", place, [=, this](auto* result) {
      if (!shape_) return ReportFailure(E_NOTIMPL, "the selection has no layer of its own");
      *result = NewLayer(appPtr(), LayerOf(*shape_));
      return S_OK;
    });
  }
  // The selection gets a view of the current selection, and a group gets a view of its members.
  // Any other shape gets an empty fixed list.
  HRESULT raw_GetChildShapes(HostShapes** place) override {
    return Get("HostShape.GetChildShapes", place, [=, this](auto* result) {
      if (!shape_)
        *result = NewSelectionShapes(appPtr());
      else if (shape_->kind == ShapeKind::Group)
        *result = NewGroupShapes(appPtr(), shape_);
      else
        *result = NewShapeList(appPtr(), {});
      return S_OK;
    });
  }
  // For example, a box whose left edge is at 30 with an offset x of 10 reports a position of 20.
  // Widths and heights take no offset.
  HRESULT raw_GetCenterX(double* result) override {
    return Measure("HostShape.GetCenterX", result, [](const Box& b, Point o) { return b.Center().x - o.x; });
  }
  HRESULT raw_GetCenterY(double* result) override {
    return Measure("HostShape.GetCenterY", result, [](const Box& b, Point o) { return b.Center().y - o.y; });
  }
  HRESULT raw_GetPositionX(double* result) override {
    return Measure("HostShape.GetPositionX", result, [](const Box& b, Point o) { return b.left - o.x; });
  }
  HRESULT raw_GetPositionY(double* result) override {
    return Measure("HostShape.GetPositionY", result, [](const Box& b, Point o) { return b.top - o.y; });
  }
  HRESULT raw_GetSizeWidth(double* result) override {
    return Measure("HostShape.GetSizeWidth", result, [](const Box& b, Point) { return b.Width(); });
  }
  HRESULT raw_GetSizeHeight(double* result) override {
    return Measure("HostShape.GetSizeHeight", result, [](const Box& b, Point) { return b.Height(); });
  }
  HRESULT raw_SetPositionAt(LONG reference, double x, double y) override {
    return Run("HostShape.SetPositionAt", [=, this] { return MoveTopLeftTo(Targets(), reference, x, y); }, reference, x, y);
  }
  // The scaling is anchored at the box's top-left, so that corner stays put. For example, a 4 × 2
  // box set to 8 × 1 scales by 2 and 0.5. NaN sizes fail the > 0 tests.
  HRESULT raw_SetSize(double width, double height) override {
    return Run("HostShape.SetSize", [=, this] {
      const ShapeList targets = Targets();
      const Box box = BoxOf(targets);
      if (!(width > 0) || !(height > 0) || box.Width() == 0 || box.Height() == 0)
        return ReportFailure(E_INVALIDARG, "the size cannot be set");
      TransformAll(targets, Affine::Scaling(width / box.Width(), height / box.Height(), box.TopLeft()));
      return S_OK;
    }, width, height);
  }
  // All targets rotate together about the centre of their joint box.
  HRESULT raw_Rotate(double degrees) override {
    return Run("HostShape.Rotate", [=, this] {
      const ShapeList targets = Targets();
      TransformAll(targets, Affine::Rotation(degrees, BoxOf(targets).Center()));
      return S_OK;
    }, degrees);
  }
  // The centre is computed before the code is checked. For example, axes 3 sets both bits and
  // scales by (-1, -1) about that centre.
  HRESULT raw_Flip(LONG axes) override {
    return Run("HostShape.Flip", [=, this] {
      const ShapeList targets = Targets();
      const Point c = BoxOf(targets).Center();
      // 1 mirrors left to right, 2 top to bottom, 3 both.
      if (axes < 1 || axes > 3) return ReportFailure(E_INVALIDARG, "unknown flip code");
      TransformAll(targets, Affine::Scaling((axes & 1) ? -1 : 1, (axes & 2) ? -1 : 1, c));
      return S_OK;
    }, axes);
  }
  // The selection handle has nothing of its own to add.
  HRESULT raw_AddToSelection() override {
    return Run("HostShape.AddToSelection", [=, this] {
      if (shape_) app().AddToSelection(shape_);
      return S_OK;
    });
  }
  HRESULT raw_Combine(HostShape** place) override {
    return Get("HostShape.Combine", place, [=, this](auto* result) {
      auto combined = hostsim::Combine(app(), Targets());
      if (!combined) return ReportFailure(E_FAIL, "nothing to combine");
      *result = NewShape(appPtr(), combined);
      return S_OK;
    });
  }
  HRESULT raw_ConvertToCurves() override {
    return Run("HostShape.ConvertToCurves", [=, this] {
      for (const auto& s : Targets()) s->ConvertToCurves();
      return S_OK;
    });
  }
  // Ungroups each target in turn: the one shape, or every live selected shape.
  HRESULT raw_Ungroup() override {
    return Run("HostShape.Ungroup", [=, this] {
      for (const auto& s : Targets()) hostsim::Ungroup(app(), s);
      return S_OK;
    });
  }
  HRESULT raw_ProbeShape(IDispatch** place) override {
    // Nothing to probe in the model; the answer is one more handle onto the same shape.
    return Get("HostShape.ProbeShape", place, [=, this](auto* result) {
      *result = static_cast<HostShape*>(new ShapeHandle(appPtr(), shape_));
      return S_OK;
    });
  }
  HRESULT raw_Delete() override {
    return Run("HostShape.Delete", [=, this] {
      // A shape is deleted by itself: a list of one would cost a block for every piece a job removes.
      if (shape_)
        DeleteShape(app(), shape_);
      else
        DeleteShapes(app(), Targets());
      return S_OK;
    });
  }
  // Only a picture gives a bitmap. Otherwise nothing is assigned and the call succeeds.
  HRESULT raw_GetBitmap(HostBitmap** place) override {
    return Get("HostShape.GetBitmap", place, [=, this](auto* result) {
      if (shape_ && shape_->kind == ShapeKind::Picture) *result = NewBitmap(appPtr(), shape_);
      return S_OK;
    });
  }
  // LayerOfHandle gives null for a layer that is not of this host, and that is refused together
  // with the selection handle.
  HRESULT raw_CopyToLayer(HostLayer* layer, HostShape** place) override {
    return Get("HostShape.CopyToLayer", place, [=, this](auto* result) {
      auto target = LayerOfHandle(layer);
      if (!shape_ || !target) return ReportFailure(E_INVALIDARG, "a shape and a layer of this host are needed");
      *result = NewShape(appPtr(), hostsim::CopyToLayer(shape_, target));
      return S_OK;
    }, layer);
  }
  HRESULT raw_MoveToLayer(HostLayer* layer) override {
    return Run("HostShape.MoveToLayer", [=, this] {
      auto target = LayerOfHandle(layer);
      if (!shape_ || !target) return ReportFailure(E_INVALIDARG, "a shape and a layer of this host are needed");
      hostsim::MoveToLayer(shape_, target);
      return S_OK;
    }, layer);
  }
  // One step at the distance, with mitred corners up to miterLimit; the other values are the
  // host's own and only recorded.
  HRESULT raw_CreateContour(LONG direction, double distance, LONG steps, LONG blend, HostColor* color,
                            IDispatch* fillColor, IDispatch* endColor, LONG spacing, LONG acceleration, LONG endCapType,
                            LONG cornerType, double miterLimit, HostEffect** place) override {
    // ColorOf fails for a colour that is not of this host or whose shape is deleted. NaN and 0
    // fail the distance test.
    return Get("HostShape.CreateContour", place, [=, this](auto* result) {
      Color outline;
      if (!shape_ || !ColorOf(color, outline))
        return ReportFailure(E_INVALIDARG, "a shape and a colour of this host are needed");
      if (!(distance > 0)) return ReportFailure(E_INVALIDARG, "the contour distance must be positive");
      *result = NewContour(appPtr(), shape_, ContourRings(*shape_, direction != 0, distance, miterLimit), outline);
      return S_OK;
    }, direction, distance, steps, blend, color, fillColor, endColor, spacing, acceleration, endCapType, cornerType,
       miterLimit);
  }
  // ShapeOf gives null for a foreign handle and for the selection handle, so both are refused, as
  // is a deleted target. Either leave flag set makes the call fail with E_NOTIMPL.
  HRESULT raw_Weld(HostShape* target, VARIANT_BOOL leaveSource, VARIANT_BOOL leaveTarget, HostShape** place) override {
    return Get("HostShape.Weld", place, [=, this](auto* result) {
      auto other = ShapeOf(target);
      if (!shape_ || !other || other->deleted) return ReportFailure(E_INVALIDARG, "two shapes of this host are needed");
      if (leaveSource || leaveTarget) return ReportFailure(E_NOTIMPL, "welding that keeps its inputs is not simulated");
      *result = NewShape(appPtr(), hostsim::Weld(app(), shape_, other));
      return S_OK;
    }, target, leaveSource, leaveTarget);
  }

  // Lets ShapeOf reach the model shape behind a handle.
  const std::shared_ptr<Shape>& shape() const { return shape_; }

 private:
  // The selection handle always reports itself alive.
  bool Alive() const override { return !shape_ || !shape_->deleted; }
  // A selection handle reads the live part of the selection anew on each call.
  ShapeList Targets() const { return shape_ ? ShapeList{shape_} : LiveOnly(app().selection()); }
  // Lets each reading getter supply only its formula, which receives the joint box and the origin
  // offset.
  template <class F>
  HRESULT Measure(const char* operation, double* place, F f) {
    return Get(operation, place, [=, this](auto* result) {
      const ShapeList targets = Targets();
      *result = f(BoxOf(targets), OffsetOf(targets));
      return S_OK;
    });
  }
  std::shared_ptr<Shape> shape_;
  KeptChild<ComHandle<HostCurve>> curve_;
  KeptChild<ComHandle<HostOutline>> outline_;
};

}  // namespace

HostShapes* NewLayerShapes(const AppPtr& app, std::shared_ptr<Layer> layer) {
  return new ShapesHandle<ShapesSource::Layer>(app, std::move(layer), nullptr, {});
}
HostShapes* NewGroupShapes(const AppPtr& app, std::shared_ptr<Shape> group) {
  return new ShapesHandle<ShapesSource::Group>(app, nullptr, std::move(group), {});
}
HostShapes* NewSelectionShapes(const AppPtr& app) {
  return new ShapesHandle<ShapesSource::Selection>(app, nullptr, nullptr, {});
}
HostShapes* NewShapeList(const AppPtr& app, ShapeList shapes) {
  return new ShapesHandle<ShapesSource::List>(app, nullptr, nullptr,
                          std::make_shared<const ShapeList>(std::move(shapes)));
}
HostShapeRange* NewRange(const AppPtr& app, ShapeList shapes) {
  return new RangeHandle(app, std::make_shared<const ShapeList>(std::move(shapes)));
}
// Builds a range over the shared list returned by SelectionSnapshot.
HostShapeRange* NewSelectionRange(const AppPtr& app) { return new RangeHandle(app, app->SelectionSnapshot()); }
HostShape* NewShape(const AppPtr& app, const std::shared_ptr<Shape>& shape) { return new ShapeHandle(app, shape); }
HostShape* NewSelectionShape(const AppPtr& app) { return new ShapeHandle(app, nullptr); }

// dynamic_cast gives null for a HostShape not made in this file. The selection handle yields its
// null shape.
std::shared_ptr<Shape> ShapeOf(HostShape* shape) {
  auto* ours = dynamic_cast<ShapeHandle*>(shape);
  return ours ? ours->shape() : nullptr;
}

}  // namespace hostsim
