// Outlines, dash styles, fills and colours: live views onto a shape's style, or a free colour.
#include "hostsim/handle_base.h"
#include "hostsim/handle_kept_child.h"
#include "hostsim/handles.h"

namespace hostsim {

namespace {

// The base of the style views. Each one reads and writes its shape's style fields directly, so a
// change shows at once through every view of that shape. Alive dereferences shape_, so a shape
// must always be given.
template <class Interface>
class StylePart : public ComHandle<Interface> {
 public:
  StylePart(const AppPtr& app, const std::shared_ptr<Shape>& shape) : ComHandle<Interface>(app), shape_(shape) {}

 protected:
  bool Alive() const override { return !shape_->deleted; }
  std::shared_ptr<Shape> shape_;
};

class OutlineHandle : public StylePart<HostOutline> {
 public:
  using StylePart::StylePart;

  // !(width >= 0) rejects NaN as well as negative widths, and zero is allowed.
  HRESULT raw_SetWidth(double width) override {
    return Run("HostOutline.SetWidth", [=, this] {
      if (!(width >= 0)) return ReportFailure(E_INVALIDARG, "the outline width must not be negative");
      shape_->outline.width = width;
      return S_OK;
    }, width);
  }
  HRESULT raw_GetWidth(double* place) override {
    return Get("HostOutline.GetWidth", place, [=, this](auto* result) {
      *result = shape_->outline.width;
      return S_OK;
    });
  }
  // The colour handle is kept in color_, and its reads and writes go straight to the shape's
  // outline colour.
  HRESULT raw_GetColor(HostColor** place) override {
    return Get("HostOutline.GetColor", place, [=, this](auto* result) {
      *result = color_.Get([this] { return NewOutlineColor(appPtr(), shape_); });
      return S_OK;
    });
  }
  // Changes only the kind: the width, colour and dashes stay as they were.
  HRESULT raw_SetNoOutline() override {
    return Run("HostOutline.SetNoOutline", [=, this] {
      shape_->outline.kind = kOutlineNone;
      return S_OK;
    });
  }
  HRESULT raw_GetOutlineKind(LONG* place) override {
    return Get("HostOutline.GetOutlineKind", place, [=, this](auto* result) {
      *result = shape_->outline.kind;
      return S_OK;
    });
  }
  HRESULT raw_GetStyle(HostOutlineStyle** place) override {
    return Get("HostOutline.GetStyle", place, [=, this](auto* result) {
      *result = style_.Get([this] { return NewOutlineStyle(appPtr(), shape_); });
      return S_OK;
    });
  }

 private:
  KeptChild<ComHandle<HostColor>> color_;
  KeptChild<ComHandle<HostOutlineStyle>> style_;
};

// Gives read-only access to the outline's dash list, with one-based entries.
class OutlineStyleHandle : public StylePart<HostOutlineStyle> {
 public:
  using StylePart::StylePart;

  HRESULT raw_GetDashCount(LONG* place) override {
    return Get("HostOutlineStyle.GetDashCount", place, [=, this](auto* result) {
      *result = static_cast<LONG>(shape_->outline.dashes.size());
      return S_OK;
    });
  }
  HRESULT raw_GetDashLength(LONG index, LONG* place) override {
    return Get("HostOutlineStyle.GetDashLength", place, [=, this](auto* result) { return Entry(index, result, &DashEntry::dash); },
               index);
  }
  HRESULT raw_GetGapLength(LONG index, LONG* place) override {
    return Get("HostOutlineStyle.GetGapLength", place, [=, this](auto* result) { return Entry(index, result, &DashEntry::gap); },
               index);
  }

 private:
  // Bounds are checked against the current list on every call. The pointer-to-member picks dash or
  // gap, so index 2 with &DashEntry::dash reads dashes[1].dash.
  HRESULT Entry(LONG index, LONG* result, LONG DashEntry::*field) {
    const auto& dashes = shape_->outline.dashes;
    if (index < 1 || static_cast<std::size_t>(index) > dashes.size())
      return ReportFailure(E_INVALIDARG, "no such dash entry");
    *result = dashes[static_cast<std::size_t>(index - 1)].*field;
    return S_OK;
  }
};

// Works on the shape's fill.
class FillHandle : public StylePart<HostFill> {
 public:
  using StylePart::StylePart;

  HRESULT raw_GetColor(HostColor** place) override {
    return Get("HostFill.GetColor", place, [=, this](auto* result) {
      *result = NewFillColor(appPtr(), shape_);
      return S_OK;
    });
  }
  // The fill colour is kept. A later SetCmyk on the fill colour sets uniform back to true.
  HRESULT raw_SetNoFill() override {
    return Run("HostFill.SetNoFill", [=, this] {
      shape_->fill.uniform = false;
      return S_OK;
    });
  }
};

// A colour of a shape's outline or fill, or a free one.
class ColorHandle : public ComHandle<HostColor> {
 public:
  // Which colour a ColorHandle reads and writes: the shape's outline colour, the shape's fill
  // colour, or free_.
  enum class Slot { Outline, Fill, Free };

  ColorHandle(const AppPtr& app, const std::shared_ptr<Shape>& shape, Slot slot, Color free)
      : ComHandle(app), shape_(shape), slot_(slot), free_(free) {}

  // Writes through Target(), so for a shape slot the shape changes at once.
  HRESULT raw_SetCmyk(LONG c, LONG m, LONG y, LONG k) override {
    return Run("HostColor.SetCmyk", [=, this] {
      Target() = Color::Cmyk(c, m, y, k);
      if (slot_ == Slot::Fill) shape_->fill.uniform = true;  // the shape is filled with it
      return S_OK;
    }, c, m, y, k);
  }
  // Component -1 reads the model, and components 0 to 3 read cyan, magenta, yellow and black.
  HRESULT raw_GetColorModel(LONG* result) override { return Read("HostColor.GetColorModel", result, -1); }
  HRESULT raw_GetCyan(LONG* result) override { return Read("HostColor.GetCyan", result, 0); }
  HRESULT raw_GetMagenta(LONG* result) override { return Read("HostColor.GetMagenta", result, 1); }
  HRESULT raw_GetYellow(LONG* result) override { return Read("HostColor.GetYellow", result, 2); }
  HRESULT raw_GetBlack(LONG* result) override { return Read("HostColor.GetBlack", result, 3); }

 private:
  // A free colour has no shape and so is always alive.
  bool Alive() const override { return slot_ == Slot::Free || !shape_->deleted; }
  // Outline and Fill give the shape's own colour fields, while Free gives free_, which this handle
  // holds.
  Color& Target() {
    switch (slot_) {
      case Slot::Outline:
        return shape_->outline.color;
      case Slot::Fill:
        return shape_->fill.color;
      case Slot::Free:
        break;
    }
    return free_;
  }
  // component -1 reads the model.
  HRESULT Read(const char* operation, LONG* place, int component) {
    return Get(operation, place, [=, this](auto* result) {
      const Color& c = Target();
      *result = component < 0 ? c.model : c.components[static_cast<std::size_t>(component)];
      return S_OK;
    });
  }
  std::shared_ptr<Shape> shape_;
  Slot slot_;
  Color free_;

 public:
  // Used by ColorOf. It fails for a colour whose shape is deleted, otherwise it copies the slot's
  // current colour out.
  bool Read(Color& value) const {
    if (!Alive()) return false;
    value = slot_ == Slot::Outline ? shape_->outline.color : slot_ == Slot::Fill ? shape_->fill.color : free_;
    return true;
  }
};

}  // namespace

HostOutline* NewOutline(const AppPtr& app, const std::shared_ptr<Shape>& shape) {
  return new OutlineHandle(app, shape);
}
HostOutlineStyle* NewOutlineStyle(const AppPtr& app, const std::shared_ptr<Shape>& shape) {
  return new OutlineStyleHandle(app, shape);
}
HostFill* NewFill(const AppPtr& app, const std::shared_ptr<Shape>& shape) { return new FillHandle(app, shape); }
HostColor* NewOutlineColor(const AppPtr& app, const std::shared_ptr<Shape>& shape) {
  return new ColorHandle(app, shape, ColorHandle::Slot::Outline, {});
}
HostColor* NewFillColor(const AppPtr& app, const std::shared_ptr<Shape>& shape) {
  return new ColorHandle(app, shape, ColorHandle::Slot::Fill, {});
}
// A colour with no shape, held entirely in the handle.
HostColor* NewFreeColor(const AppPtr& app, Color color) {
  return new ColorHandle(app, nullptr, ColorHandle::Slot::Free, color);
}

// False for a HostColor not made in this file, or for one whose shape is deleted.
bool ColorOf(HostColor* color, Color& value) {
  auto* ours = dynamic_cast<ColorHandle*>(color);
  return ours && ours->Read(value);
}

}  // namespace hostsim
