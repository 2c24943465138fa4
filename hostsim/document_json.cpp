#include "hostsim/document_json.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hostsim/json_events.h"
#include "platform/utf8.h"

namespace hostsim {

namespace {

// The reader's own memory comes from operator new, as the shapes' does: out of memory is
// std::bad_alloc, and a count of the program's allocations sees all of it.
struct NewAllocator {
  static const bool kNeedFree = true;
  void* Malloc(std::size_t size) { return size ? ::operator new(size) : nullptr; }
  void* Realloc(void* original, std::size_t originalSize, std::size_t newSize) {
    if (newSize == 0) {
      Free(original);
      return nullptr;
    }
    void* moved = ::operator new(newSize);
    if (original) std::memcpy(moved, original, std::min(originalSize, newSize));
    Free(original);
    return moved;
  }
  static void Free(void* p) { ::operator delete(p); }
};
using Allocator = rapidjson::MemoryPoolAllocator<NewAllocator>;
using Value = rapidjson::GenericValue<rapidjson::UTF8<>, Allocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, Allocator, NewAllocator>;
using Shapes = std::vector<std::shared_ptr<Shape>>;
using nlohmann::ordered_json;

}  // namespace
}  // namespace hostsim

// The parser skips white space through this, a piece at a time rather than a byte at a time.
template <>
inline void rapidjson::SkipWhitespace(hostsim::PieceStream& stream) {
  stream.SkipWhitespace();
}

namespace hostsim {
namespace {

// Where a value sits in the document, kept as a chain of stack frames and spelt out as a JSON
// pointer only when a fault is reported, so that reading costs no string per field and deep
// nesting no quadratic text.
class Place {
 public:
  Place() = default;
  Place(const Place& parent, std::string_view key) : parent_(&parent), key_(key) {}
  Place(const Place& parent, std::size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

  std::string Pointer() const {
    std::vector<const Place*> chain;
    for (const Place* p = this; p->parent_; p = p->parent_) chain.push_back(p);
    if (chain.empty()) return "(top level)";
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      out += '/';
      if ((*it)->isIndex_) {
        out += std::to_string((*it)->index_);
      } else {
        for (char c : (*it)->key_) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
      }
    }
    return out;
  }

 private:
  const Place* parent_ = nullptr;
  std::string_view key_;
  std::size_t index_ = 0;
  bool isIndex_ = false;
};

[[noreturn]] void Fail(const Place& where, const std::string& what) {
  throw DocumentFormatError(where.Pointer() + ": " + what);
}

// Field access.
std::string_view Name(const Value& key) { return {key.GetString(), key.GetStringLength()}; }
// Field names are short: compared here, not by a call to memcmp for each.
bool Same(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
void RequireObject(const Value& j, const Place& at) {
  if (!j.IsObject()) Fail(at, "must be an object");
}
void RequireArray(const Value& j, const Place& at) {
  if (!j.IsArray()) Fail(at, "must be an array");
}
const Value* Optional(const Value& object, std::string_view key) {
  for (const auto& member : object.GetObject())
    if (Same(Name(member.name), key)) return &member.value;
  return nullptr;
}
// The value of field `key`, which must be there.
const Value& Present(const Value* value, const Place& at, std::string_view key) {
  if (!value) Fail(Place(at, key), "missing");
  return *value;
}
const Value& Required(const Value& object, const Place& at, std::string_view key) {
  return Present(Optional(object, key), at, key);
}
// Every field is one the object may have, and none is given twice: the value of each key, if
// given, in one pass over the fields. Fields mostly come in the order of `keys`, so each is looked
// for from the key after the last one found, round to it.
template <std::size_t N>
[[gnu::always_inline]] inline std::array<const Value*, N> AllowOnly(const Value& object, const Place& at,
                                                              const std::string_view (&keys)[N]) {
  const auto after = [](std::size_t i) { return i + 1 == N ? 0 : i + 1; };
  std::array<const Value*, N> values{};
  std::size_t i = 0;
  for (const auto& member : object.GetObject()) {
    const std::string_view key = Name(member.name);
    std::size_t tried = 0;
    for (; tried < N && !Same(key, keys[i]); ++tried) i = after(i);
    if (tried == N) Fail(Place(at, key), "unknown field");
    if (values[i]) Fail(Place(at, key), "given twice");
    values[i] = &member.value;
    i = after(i);
  }
  return values;
}

// Values.
[[noreturn]] void FailNumber(const Value& j, const Place& at) {
  Fail(at, j.IsNumber() ? "must be a finite number" : "must be a number");
}
// Inline, its faults apart: reading a sheet reads a hundred numbers per label.
inline double Number(const Value& j, const Place& at) {
  if (!j.IsNumber() || !std::isfinite(j.GetDouble())) [[unlikely]]
    FailNumber(j, at);
  return j.GetDouble();
}
LONG Integer(const Value& j, const Place& at, LONG min, LONG max) {
  const double value = Number(j, at);
  if (value != std::floor(value)) Fail(at, "must be an integer");
  if (value < min || value > max) Fail(at, "must be from " + std::to_string(min) + " to " + std::to_string(max));
  return static_cast<LONG>(value);
}
std::string String(const Value& j, const Place& at) {
  if (!j.IsString()) Fail(at, "must be a string");
  return {j.GetString(), j.GetStringLength()};
}
std::u16string Text(const Value& j, const Place& at) { return Utf8ToUtf16(String(j, at)); }
bool IsString(const Value& j, std::string_view text) { return j.IsString() && Name(j) == text; }
void ReadFlag(const Value* value, const Place& at, std::string_view key, bool& flag) {
  if (!value) return;
  if (!value->IsBool()) Fail(Place(at, key), "must be true or false");
  flag = value->GetBool();
}
double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

// Inches per unit of a unit the format knows ("mm" or "in"); none for any other name.
std::optional<double> InchesPerUnit(std::string_view unit) {
  if (unit == "mm") return 1.0 / kMillimetresPerInch;
  if (unit == "in") return 1.0;
  return std::nullopt;
}

// How a reading of the text goes; a reading that must start over says how the next one goes.
struct Pass {
  std::optional<double> inchesPerUnit;  // the unit, when an earlier reading found it
  bool skimLayers = false;              // the layers only as syntax, to find the unit first
};
struct StartOver {
  Pass next;
};

// Reads one document file from its values, each handed over once read in full (a layer or shape
// without the shapes it holds, which come first, one by one); every length is multiplied by
// `inchesPerUnit_`.
class Reader {
 public:
  Reader(std::filesystem::path folder, const Pass& pass) : folder_(std::move(folder)), pass_(pass) {}

  // The layers begin, in the unit named before them (`units`, if any). Without one they are read
  // in millimetres, the default, on trust: another unit named after them, or a fault among them
  // (which may be the unit's), sends the reading back to the start to learn the unit first.
  void BeginLayers(const std::string* units) {
    layersBegun_ = true;
    if (pass_.inchesPerUnit) {
      inchesPerUnit_ = *pass_.inchesPerUnit;
    } else if (const std::optional<double> named = units ? InchesPerUnit(*units) : std::nullopt) {
      inchesPerUnit_ = *named;
    } else {
      unitAssumed_ = true;
    }
  }
  bool UnitAssumed() const { return unitAssumed_; }

  void AddLayer(const Value& j, const Place& at, Shapes&& shapes) {
    content_.layers.push_back(ReadLayer(j, at, std::move(shapes)));
    if (content_.layers.back().active) {
      if (haveActive_) Fail(Place(at, "active"), "only one layer can be active");
      haveActive_ = true;
    }
  }

  // A shape of a list; `depth` counts the groups around the list, `members` are the shapes of
  // its own list.
  std::shared_ptr<Shape> ReadListedShape(const Value& j, const Place& at, int depth, Shapes&& members) {
    members_ = std::move(members);
    std::shared_ptr<Shape> shape = ReadShape(j, at, depth);
    const Value* order = depth == 0 ? Optional(j, "selected") : nullptr;
    if (!order) return shape;
    const Place orderAt(at, "selected");
    const LONG n = Integer(*order, orderAt, 1, 0x7fffffff);
    if (!selected_.emplace(n, shape).second)
      Fail(orderAt, "another shape is already selected as " + std::to_string(n));
    return shape;
  }

  // The document's top value, its layers already added.
  DocumentContent ReadTop(const Value& top) {
    const Place here;
    RequireObject(top, here);
    AllowOnly(top, here, {"units", "page", "layers"});
    double inchesPerUnit = 1.0 / kMillimetresPerInch;
    if (const Value* units = Optional(top, "units")) {
      const std::string unit = String(*units, Place(here, "units"));
      const std::optional<double> named = InchesPerUnit(unit);
      if (!named) Fail(Place(here, "units"), "unknown unit \"" + unit + "\" (\"mm\" or \"in\")");
      inchesPerUnit = *named;
    }
    if (layersBegun_ && inchesPerUnit != inchesPerUnit_) throw StartOver{{inchesPerUnit, false}};
    inchesPerUnit_ = inchesPerUnit;
    const Place pageAt(here, "page");
    const Value& pageJson = Required(top, here, "page");
    RequireObject(pageJson, pageAt);
    AllowOnly(pageJson, pageAt, {"width", "height"});
    content_.pageWidth = PositiveLength(Required(pageJson, pageAt, "width"), Place(pageAt, "width"));
    content_.pageHeight = PositiveLength(Required(pageJson, pageAt, "height"), Place(pageAt, "height"));
    RequireArray(Required(top, here, "layers"), Place(here, "layers"));
    if (pass_.skimLayers) throw StartOver{{inchesPerUnit_, false}};
    for (auto& [order, shape] : selected_) content_.selection.push_back(shape);
    return std::move(content_);
  }

 private:
  LayerContent ReadLayer(const Value& j, const Place& at, Shapes&& shapes) {
    RequireObject(j, at);
    const auto [name, printable, visible, editable, active, list] =
        AllowOnly(j, at, {"name", "printable", "visible", "editable", "active", "shapes"});
    LayerContent layer;
    layer.name = Text(Present(name, at, "name"), Place(at, "name"));
    ReadFlag(printable, at, "printable", layer.printable);
    ReadFlag(visible, at, "visible", layer.visible);
    ReadFlag(editable, at, "editable", layer.editable);
    ReadFlag(active, at, "active", layer.active);
    if (list) {
      RequireArray(*list, Place(at, "shapes"));
      layer.shapes = std::move(shapes);
    }
    return layer;
  }

  // The shapes of the group or table being read, read before it.
  Shapes TakeMembers() { return std::exchange(members_, {}); }

  // One entry per shape kind: its name, its own fields and its reader. Every kind but the group
  // also takes "outline" and "fill".
  using KindReader = std::shared_ptr<Shape> (Reader::*)(const Value&, const Place&, int depth);
  struct ShapeKind {
    std::string_view name;
    bool styled;
    std::initializer_list<std::string_view> fields;
    KindReader read;
  };
  static const ShapeKind* FindKind(std::string_view name) {
    static const ShapeKind kinds[] = {
        {"rectangle", true, {"x", "y", "width", "height", "upperLeft", "across", "down", "cornerRadii"}, &Reader::ReadRectangle},
        {"ellipse",
         true,
         {"center", "radiusX", "radiusY", "axisU", "axisV", "startAngle", "endAngle", "pie"},
         &Reader::ReadEllipse},
        {"line", true, {"from", "to"}, &Reader::ReadLine},
        {"curve", true, {"subPaths"}, &Reader::ReadCurve},
        {"text", true, {"at", "text", "font", "size", "em", "up"}, &Reader::ReadText},
        {"group", false, {"shapes"}, &Reader::ReadGroup},
        {"picture", false, {"file", "x", "y", "width", "height", "upperLeft", "across", "down"}, &Reader::ReadPicture},
        {"table", false, {"x", "y", "columns", "rows", "cells", "shapes"}, &Reader::ReadTable},
    };
    for (const ShapeKind& kind : kinds)
      if (kind.name == name) return &kind;
    return nullptr;
  }

  std::shared_ptr<Shape> ReadShape(const Value& j, const Place& at, int depth) {
    RequireObject(j, at);
    const std::string name = String(Required(j, at, "kind"), Place(at, "kind"));
    const ShapeKind* kind = FindKind(name);
    if (!kind) Fail(Place(at, "kind"), "unknown shape kind \"" + name + "\"");
    for (auto m = j.MemberBegin(); m != j.MemberEnd(); ++m) {
      const std::string_view key = Name(m->name);
      // A layer's own shapes may say where they stand in the selection.
      bool known = key == "kind" || (kind->styled && (key == "outline" || key == "fill")) ||
                   (depth == 0 && key == "selected");
      for (std::string_view k : kind->fields) known = known || Same(key, k);
      if (!known) Fail(Place(at, key), "unknown field");
      for (auto earlier = j.MemberBegin(); earlier != m; ++earlier)
        if (Same(Name(earlier->name), key)) Fail(Place(at, key), "given twice");
    }
    std::shared_ptr<Shape> shape = (this->*kind->read)(j, at, depth);
    if (!kind->styled) return shape;
    if (const Value* outline = Optional(j, "outline")) shape->outline = ReadOutline(*outline, Place(at, "outline"));
    if (const Value* fill = Optional(j, "fill")) shape->fill = ReadFill(*fill, Place(at, "fill"));
    return shape;
  }

  std::shared_ptr<Shape> ReadRectangle(const Value& j, const Place& at, int depth) {
    auto shape = ReadRectangleFrame(j, at, depth);
    if (const Value* radii = Optional(j, "cornerRadii")) {
      const Place radiiAt(at, "cornerRadii");
      RequireArray(*radii, radiiAt);
      if (radii->Size() != 4) Fail(radiiAt, "four radii are needed");
      for (rapidjson::SizeType i = 0; i < 4; ++i) shape->cornerRadii()[i] = Length((*radii)[i], Place(radiiAt, i));
    }
    return shape;
  }

  std::shared_ptr<Shape> ReadPicture(const Value& j, const Place& at, int) {
    const Place fileAt(at, "file");
    const std::string name = String(Required(j, at, "file"), fileAt);
    if (name.empty()) Fail(fileAt, "must name a file");
    const std::filesystem::path file = (folder_ / name).lexically_normal();
    std::shared_ptr<Raster> raster;
    try {
      raster = std::make_shared<Raster>(ReadRasterFile(file));
    } catch (const RasterFileError& e) {
      Fail(fileAt, e.what());
    }
    if (Optional(j, "upperLeft") || Optional(j, "across") || Optional(j, "down")) {
      if (Optional(j, "x") || Optional(j, "y") || Optional(j, "width") || Optional(j, "height"))
        Fail(at, "give either x, y, width, height or upperLeft, across, down");
      const Point corner = PointAt(j, at, "upperLeft"), across = PointAt(j, at, "across"), down = PointAt(j, at, "down");
      if (Cross(across, down) == 0) Fail(at, "the picture's edges are parallel");
      auto shape = Shape::Picture(raster, corner, 1, 1, file.string());
      shape->picture().toPage = {across.x / raster->width, across.y / raster->width, down.x / raster->height,
                               down.y / raster->height, corner.x, corner.y};
      return shape;
    }
    const double x = Length(Required(j, at, "x"), Place(at, "x"));
    const double y = Length(Required(j, at, "y"), Place(at, "y"));
    const double width = PositiveLength(Required(j, at, "width"), Place(at, "width"));
    const double height = PositiveLength(Required(j, at, "height"), Place(at, "height"));
    return Shape::Picture(raster, {x, y + height}, width, height, file.string());
  }

  std::shared_ptr<Shape> ReadRectangleFrame(const Value& j, const Place& at, int) {
    if (Optional(j, "upperLeft") || Optional(j, "across") || Optional(j, "down")) {
      if (Optional(j, "x") || Optional(j, "y") || Optional(j, "width") || Optional(j, "height"))
        Fail(at, "give either x, y, width, height or upperLeft, across, down");
      auto shape = Shape::Rectangle({0, 0}, {1, 1});
      shape->rectangle() = {PointAt(j, at, "upperLeft"), PointAt(j, at, "across"), PointAt(j, at, "down")};
      if (Cross(shape->rectangle().across, shape->rectangle().down) == 0) Fail(at, "the rectangle's edges are parallel");
      return shape;
    }
    const double x = Length(Required(j, at, "x"), Place(at, "x"));
    const double y = Length(Required(j, at, "y"), Place(at, "y"));
    const double width = PositiveLength(Required(j, at, "width"), Place(at, "width"));
    const double height = PositiveLength(Required(j, at, "height"), Place(at, "height"));
    return Shape::Rectangle({x, y + height}, {x + width, y});
  }

  std::shared_ptr<Shape> ReadEllipse(const Value& j, const Place& at, int) {
    const Point center = PointAt(j, at, "center");
    double start = 0, end = 360;
    if (const Value* a = Optional(j, "startAngle")) start = Number(*a, Place(at, "startAngle"));
    if (const Value* a = Optional(j, "endAngle")) end = Number(*a, Place(at, "endAngle"));
    std::shared_ptr<Shape> shape;
    if (Optional(j, "axisU") || Optional(j, "axisV")) {
      if (Optional(j, "radiusX") || Optional(j, "radiusY")) Fail(at, "give either radiusX, radiusY or axisU, axisV");
      shape = Shape::Ellipse(center, 1, 1, start, end);
      shape->ellipse().axisU = PointAt(j, at, "axisU");
      shape->ellipse().axisV = PointAt(j, at, "axisV");
      if (Cross(shape->ellipse().axisU, shape->ellipse().axisV) == 0) Fail(at, "the ellipse's axes are parallel");
    } else {
      shape = Shape::Ellipse(center, PositiveLength(Required(j, at, "radiusX"), Place(at, "radiusX")),
                             PositiveLength(Required(j, at, "radiusY"), Place(at, "radiusY")), start, end);
    }
    ReadFlag(Optional(j, "pie"), at, "pie", shape->ellipse().pie);
    return shape;
  }

  std::shared_ptr<Shape> ReadLine(const Value& j, const Place& at, int) {
    return Shape::Line(PointAt(j, at, "from"), PointAt(j, at, "to"));
  }

  std::shared_ptr<Shape> ReadCurve(const Value& j, const Place& at, int) {
    const Place pathsAt(at, "subPaths");
    const Value& paths = Required(j, at, "subPaths");
    RequireArray(paths, pathsAt);
    if (paths.Empty()) Fail(pathsAt, "a curve needs at least one sub-path");
    std::vector<SubPath> subPaths;
    subPaths.reserve(paths.Size());
    for (rapidjson::SizeType i = 0; i < paths.Size(); ++i) subPaths.push_back(ReadSubPath(paths[i], Place(pathsAt, i)));
    return Shape::FromCurve(Curve(std::move(subPaths)));
  }

  SubPath ReadSubPath(const Value& j, const Place& at) {
    RequireObject(j, at);
    const auto [start, closed, segmentList] = AllowOnly(j, at, {"start", "closed", "segments"});
    SubPath path;
    path.nodes.push_back(PointOf(start, at, "start"));
    ReadFlag(closed, at, "closed", path.closed);
    const Place segmentsAt(at, "segments");
    const Value& segments = Present(segmentList, at, "segments");
    RequireArray(segments, segmentsAt);
    if (segments.Empty()) Fail(segmentsAt, "a sub-path needs at least one segment");
    path.nodes.reserve(segments.Size() + 1);
    path.segments.reserve(segments.Size());
    for (rapidjson::SizeType i = 0; i < segments.Size(); ++i) {
      const Place segmentAt(segmentsAt, i);
      const Value& s = segments[i];
      RequireObject(s, segmentAt);
      const auto [c1, c2, toField] = AllowOnly(s, segmentAt, {"c1", "c2", "to"});  // as written
      const Point from = path.nodes.back();
      const Point to = PointOf(toField, segmentAt, "to");
      if (c1 || c2)
        path.segments.push_back({SegmentType::Cubic, PointOf(c1, segmentAt, "c1"), PointOf(c2, segmentAt, "c2")});
      else
        path.segments.push_back({SegmentType::Line, from, to});
      path.nodes.push_back(to);
    }
    if (path.closed) {
      // The closing segment returns to node 0 rather than adding a node of its own.
      if (!(path.nodes.back() == path.nodes.front()))
        Fail(Place(Place(segmentsAt, segments.Size() - 1), "to"), "a closed sub-path must end at its start");
      path.nodes.pop_back();
    }
    return path;
  }

  std::shared_ptr<Shape> ReadText(const Value& j, const Place& at, int) {
    const Point anchor = PointAt(j, at, "at");
    std::u16string text = Text(Required(j, at, "text"), Place(at, "text"));
    std::u16string font = u"Arial";
    if (const Value* f = Optional(j, "font")) font = Text(*f, Place(at, "font"));
    double size = 12;
    if (const Value* s = Optional(j, "size")) {
      size = Number(*s, Place(at, "size"));
      if (size <= 0) Fail(Place(at, "size"), "must be greater than 0");
    }
    auto shape = Shape::Text(anchor, std::move(text), std::move(font), static_cast<float>(size));
    if (Optional(j, "em") || Optional(j, "up")) {
      shape->text().em = PointAt(j, at, "em");
      shape->text().up = PointAt(j, at, "up");
      if (Cross(shape->text().em, shape->text().up) == 0) Fail(at, "the text's em and up vectors are parallel");
    }
    return shape;
  }

  std::shared_ptr<Shape> ReadGroup(const Value& j, const Place& at, int depth) {
    if (depth >= kMaxGroupDepth)
      Fail(at, "groups nest deeper than " + std::to_string(kMaxGroupDepth) + " levels");
    const Place membersAt(at, "shapes");
    RequireArray(Required(j, at, "shapes"), membersAt);
    Shapes members = TakeMembers();
    if (members.empty()) Fail(membersAt, "a group needs at least one shape");
    return Shape::Group(std::move(members));
  }

  std::shared_ptr<Shape> ReadTable(const Value& j, const Place& at, int depth) {
    if (const Value* shapes = Optional(j, "shapes")) {
      if (Optional(j, "x") || Optional(j, "y") || Optional(j, "columns") || Optional(j, "rows") || Optional(j, "cells"))
        Fail(at, "give either x, y, columns, rows and cells or shapes");
      if (depth >= kMaxGroupDepth)
        Fail(at, "groups nest deeper than " + std::to_string(kMaxGroupDepth) + " levels");
      RequireArray(*shapes, Place(at, "shapes"));
      return Shape::Table(TakeMembers());
    }
    const double x = Length(Required(j, at, "x"), Place(at, "x"));
    const double y = Length(Required(j, at, "y"), Place(at, "y"));
    const std::vector<double> widths = Lengths(Required(j, at, "columns"), Place(at, "columns"));
    const std::vector<double> heights = Lengths(Required(j, at, "rows"), Place(at, "rows"));
    std::vector<double> xs{x}, ys;  // column edges from the left, row edges from the top
    for (double w : widths) xs.push_back(xs.back() + w);
    double height = 0;
    for (double h : heights) height += h;
    ys.push_back(y + height);
    for (double h : heights) ys.push_back(ys.back() - h);
    std::vector<std::shared_ptr<Shape>> pieces;
    for (double edgeY : ys) pieces.push_back(Shape::Line({xs.front(), edgeY}, {xs.back(), edgeY}));
    for (double edgeX : xs) pieces.push_back(Shape::Line({edgeX, ys.back()}, {edgeX, ys.front()}));
    if (const Value* cells = Optional(j, "cells")) {
      const Place cellsAt(at, "cells");
      RequireArray(*cells, cellsAt);
      if (cells->Size() > heights.size()) Fail(cellsAt, "more rows of cells than rows");
      for (rapidjson::SizeType r = 0; r < cells->Size(); ++r) {
        const Place rowAt(cellsAt, r);
        RequireArray((*cells)[r], rowAt);
        if ((*cells)[r].Size() > widths.size()) Fail(rowAt, "more cells than columns");
        for (rapidjson::SizeType c = 0; c < (*cells)[r].Size(); ++c) {
          std::u16string text = Text((*cells)[r][c], Place(rowAt, c));
          if (text.empty()) continue;
          // 1 mm in from the cell's lower-left corner, in 10 points.
          const Point anchor{xs[c] + kCellPadding, ys[r + 1] + kCellPadding};
          pieces.push_back(Shape::Text(anchor, std::move(text), u"Arial", 10));
        }
      }
    }
    return Shape::Table(std::move(pieces));
  }

  // Lengths greater than 0, at least one.
  std::vector<double> Lengths(const Value& j, const Place& at) const {
    RequireArray(j, at);
    if (j.Empty()) Fail(at, "at least one is needed");
    std::vector<double> values;
    for (rapidjson::SizeType i = 0; i < j.Size(); ++i) values.push_back(PositiveLength(j[i], Place(at, i)));
    return values;
  }
  static constexpr double kCellPadding = 1.0 / kMillimetresPerInch;

  Outline ReadOutline(const Value& j, const Place& at) {
    Outline outline;
    if (IsString(j, "none")) {
      outline.kind = kOutlineNone;
      return outline;
    }
    if (!j.IsObject()) Fail(at, "must be \"none\" or an object");
    const auto [w, c, d] = AllowOnly(j, at, {"width", "color", "dashes"});
    if (w) {
      outline.width = Length(*w, Place(at, "width"));
      if (outline.width < 0) Fail(Place(at, "width"), "must not be negative");
    }
    if (c) outline.color = ReadColor(*c, Place(at, "color"));
    if (d) {
      const Place dashesAt(at, "dashes");
      RequireArray(*d, dashesAt);
      for (rapidjson::SizeType i = 0; i < d->Size(); ++i) {
        const Place entryAt(dashesAt, i);
        const Value& entry = (*d)[i];
        if (!entry.IsArray() || entry.Size() != 2) Fail(entryAt, "must be [dash, gap]");
        outline.dashes.push_back(
            {Integer(entry[0], Place(entryAt, 0), 0, 10000), Integer(entry[1], Place(entryAt, 1), 0, 10000)});
      }
    }
    return outline;
  }

  Fill ReadFill(const Value& j, const Place& at) {
    if (IsString(j, "none")) return {};
    if (!j.IsObject()) Fail(at, "must be \"none\" or a colour");
    return {true, ReadColor(j, at)};
  }

  Color ReadColor(const Value& j, const Place& at) {
    RequireObject(j, at);
    const auto [cmyk, rgb, model, components] = AllowOnly(j, at, {"cmyk", "rgb", "model", "components"});
    if (j.MemberCount() != 1 && !(j.MemberCount() == 2 && model && components))
      Fail(at, "give one of cmyk, rgb, or model with components");
    if (cmyk) {
      const auto c = Components(*cmyk, Place(at, "cmyk"), 4, 100);
      return Color::Cmyk(c[0], c[1], c[2], c[3]);
    }
    if (rgb) {
      const auto c = Components(*rgb, Place(at, "rgb"), 3, 255);
      return Color::Rgb(c[0], c[1], c[2]);
    }
    if (!model || !components) Fail(at, "give one of cmyk, rgb, or model with components");
    Color color;
    color.model = Integer(*model, Place(at, "model"), 0, 1000);
    const auto c = Components(*components, Place(at, "components"), 4, 0x7fffffff);
    std::copy(c.begin(), c.end(), color.components.begin());
    return color;
  }

  static std::array<LONG, 4> Components(const Value& j, const Place& at, rapidjson::SizeType count, LONG max) {
    if (!j.IsArray() || j.Size() != count) Fail(at, "must be an array of " + std::to_string(count) + " integers");
    std::array<LONG, 4> values{};
    for (rapidjson::SizeType i = 0; i < count; ++i) values[i] = Integer(j[i], Place(at, i), 0, max);
    return values;
  }

  double Length(const Value& j, const Place& at) const { return Number(j, at) * inchesPerUnit_; }
  double PositiveLength(const Value& j, const Place& at) const {
    const double value = Length(j, at);
    if (value <= 0) Fail(at, "must be greater than 0");
    return value;
  }
  // The point of field `key`, given as `value`. Reading a sheet reads a few points per segment: a
  // well-formed one is read without the places its faults would be named by.
  Point PointOf(const Value* value, const Place& at, std::string_view key) const {
    if (value && value->IsArray() && value->Size() == 2) [[likely]] {
      const Value& x = (*value)[0];
      const Value& y = (*value)[1];
      if (x.IsNumber() && y.IsNumber() && std::isfinite(x.GetDouble()) && std::isfinite(y.GetDouble())) [[likely]]
        return {x.GetDouble() * inchesPerUnit_, y.GetDouble() * inchesPerUnit_};
    }
    return CheckedPoint(value, at, key);
  }
  // The same read step by step, naming the first fault.
  [[gnu::noinline]] Point CheckedPoint(const Value* value, const Place& at, std::string_view key) const {
    const Place where(at, key);
    const Value& j = Present(value, at, key);
    if (!j.IsArray() || j.Size() != 2) Fail(where, "must be [x, y]");
    return {Length(j[0], Place(where, 0)), Length(j[1], Place(where, 1))};
  }
  Point PointAt(const Value& object, const Place& at, std::string_view key) const {
    return PointOf(Optional(object, key), at, key);
  }

  double inchesPerUnit_ = 1.0 / kMillimetresPerInch;
  std::filesystem::path folder_;
  Pass pass_;
  bool layersBegun_ = false, unitAssumed_ = false, haveActive_ = false;
  DocumentContent content_;
  Shapes members_;
  std::map<LONG, std::shared_ptr<Shape>> selected_;
};

// Turns the parser's events into the values that the Reader takes: the top value, each layer and
// each shape, each without the list of layers or shapes it holds, which is read value by value in
// the meantime. Each value is built in a document of its own level, emptied once it is read, so
// that no more than one shape of each level of groups is held at a time.
class Streamer {
 public:
  Streamer(Reader& reader, const Pass& pass) : reader_(reader), skimLayers_(pass.skimLayers) {
    Push(Role::Top, false, Place(), 0);
  }

  // The content, once the text after the top value is known to be white space.
  DocumentContent Finish() {
    ReadFinished();
    return reader_.ReadTop(builders_.front()->doc);
  }

  // The handler's events, as rapidjson's parser calls them.
  bool Null() { return Scalar([](JsonDocument& d) { return d.Null(); }); }
  bool Bool(bool b) { return Scalar([b](JsonDocument& d) { return d.Bool(b); }); }
  bool Int(int i) { return Scalar([i](JsonDocument& d) { return d.Int(i); }); }
  bool Uint(unsigned i) { return Scalar([i](JsonDocument& d) { return d.Uint(i); }); }
  bool Int64(std::int64_t i) { return Scalar([i](JsonDocument& d) { return d.Int64(i); }); }
  bool Uint64(std::uint64_t i) { return Scalar([i](JsonDocument& d) { return d.Uint64(i); }); }
  bool Double(double x) { return Scalar([x](JsonDocument& d) { return d.Double(x); }); }
  bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) {
    return Scalar([&](JsonDocument& d) { return d.RawNumber(s, n, copy); });
  }
  bool String(const char* s, rapidjson::SizeType n, bool copy) {
    ReadFinished();
    // The unit, if it comes before the layers, is needed for them.
    if (unitsNext_ && !skipping_ && top_->role == Role::Top && top_->open == 1) {
      units_.assign(s, n);
      haveUnits_ = true;
    }
    return Scalar([&](JsonDocument& d) { return d.String(s, n, copy); });
  }
  bool Key(const char* s, rapidjson::SizeType n, bool copy) {
    ReadFinished();
    if (skipping_) return true;
    Frame& f = *top_;
    if (f.open == 1) {  // a field of the value itself
      const std::string_view key(s, n);
      unitsNext_ = f.role == Role::Top && key == "units";
      const char* list = ListKey(f);
      if (list && key == list) {
        f.listNext = true;
        return true;
      }
    }
    return f.doc->Key(s, n, copy);
  }
  bool StartObject() { return Start([](JsonDocument& d) { return d.StartObject(); }); }
  bool StartArray() {
    ReadFinished();
    if (!skipping_) {
      if (top_->listNext) return StartList();
      // A top value that is no object is not read: its place is enough for the fault.
      if (top_->role == Role::Top && top_->open == 0) return ++skipping_, true;
    }
    return Start([](JsonDocument& d) { return d.StartArray(); });
  }
  bool EndObject(rapidjson::SizeType n) { return End([n](JsonDocument& d) { return d.EndObject(n); }); }
  bool EndArray(rapidjson::SizeType n) {
    ReadFinished();
    if (!skipping_ && top_->list) {
      Pop();
      return true;
    }
    return End([n](JsonDocument& d) { return d.EndArray(n); });
  }

 private:
  enum class Role { Top, Layer, Shape };
  // A value being built (a list's value or the top one), or a list being read value by value.
  struct Frame {
    Frame(Role r, bool isList, const Place& where, int groups, JsonDocument* d)
        : role(r), list(isList), place(where), depth(groups), doc(d) {}
    Role role;  // a list's: that of its values
    bool list;
    Place place;
    int depth;              // for shapes: the groups around them
    JsonDocument* doc;      // a value's
    int open = 0;           // a value's objects and arrays begun and not yet ended
    bool listNext = false;  // the key of a value's list has come; its value comes next
    std::size_t count = 0;  // a list's values so far
    Shapes shapes;          // a layer's or shape's list, read so far
  };
  struct Builder {
    alignas(std::max_align_t) char buffer[16 << 10];  // enough for most shapes
    Allocator pool{buffer, sizeof buffer};
    JsonDocument doc{&pool};
  };

  // The key of the list that a value of this frame's kind holds, read value by value; shapes
  // too deep for a group are read as they are, the group's fault found before its members.
  static const char* ListKey(const Frame& f) {
    switch (f.role) {
      case Role::Top:
        return "layers";
      case Role::Layer:
        return "shapes";
      case Role::Shape:
        break;
    }
    return f.depth < kMaxGroupDepth ? "shapes" : nullptr;
  }

  void Push(Role role, bool list, const Place& place, int depth) {
    JsonDocument* doc = nullptr;
    if (!list) {  // by level: the top value 0, layers 1, shapes 2 + depth
      const std::size_t level = role == Role::Top ? 0 : role == Role::Layer ? 1 : 2 + static_cast<std::size_t>(depth);
      if (builders_.size() <= level) builders_.resize(level + 1);
      if (!builders_[level]) builders_[level] = std::make_unique<Builder>();
      doc = &builders_[level]->doc;
    }
    top_ = &frames_.emplace_back(role, list, place, depth, doc);
  }
  void Pop() {
    frames_.pop_back();
    top_ = frames_.empty() ? nullptr : &frames_.back();
  }

  // The key of the frame's list, held back until its value shows what it is, goes into its value.
  static const char* PutListKey(Frame& f) {
    f.listNext = false;
    const char* key = ListKey(f);
    f.doc->Key(key, static_cast<rapidjson::SizeType>(std::strlen(key)), false);
    return key;
  }

  // The frame of the value beginning now.
  Frame& BeginValue() {
    Frame& f = *top_;
    if (f.list) {  // a new one for a list's value
      Push(f.role, false, Place(f.place, f.count++), f.depth);
      return *top_;
    }
    if (f.listNext) PutListKey(f);  // no list after all: a value like any other, whose fault the Reader names
    return f;
  }

  // A value is read once the parser has gone past it: a syntax fault just after it comes first.
  void ReadFinished() {
    if (finished_) {
      finished_ = false;
      Complete();
    }
  }

  template <class Event>
  bool Scalar(Event event) {
    ReadFinished();
    if (skipping_) return true;
    Frame& f = top_->list || top_->listNext ? BeginValue() : *top_;
    event(*f.doc);
    finished_ = f.open == 0;
    return true;
  }
  template <class Event>
  bool Start(Event event) {
    ReadFinished();
    if (skipping_) return ++skipping_, true;
    Frame& f = top_->list || top_->listNext ? BeginValue() : *top_;
    ++f.open;
    return event(*f.doc);
  }
  template <class Event>
  bool End(Event event) {
    ReadFinished();
    if (skipping_) {
      // The top value that is no object stands as an empty array.
      if (--skipping_ == 0 && top_->role == Role::Top && top_->open == 0) {
        top_->doc->StartArray();
        top_->doc->EndArray(0);
        finished_ = true;
      }
      return true;
    }
    Frame& f = *top_;
    event(*f.doc);
    finished_ = --f.open == 0;
    return true;
  }

  // A list read value by value: in its owner's value, an empty list stands in its place.
  bool StartList() {
    Frame& f = *top_;
    const char* key = PutListKey(f);
    f.doc->StartArray();
    f.doc->EndArray(0);
    if (f.role == Role::Top) {
      if (skimLayers_) return ++skipping_, true;
      reader_.BeginLayers(haveUnits_ ? &units_ : nullptr);
    }
    Push(f.role == Role::Top ? Role::Layer : Role::Shape, true, Place(f.place, std::string_view(key)),
         f.role == Role::Shape ? f.depth + 1 : 0);
    return true;
  }

  // The value of the last frame is whole: read it and let its document go.
  void Complete() {
    Frame& f = *top_;
    JsonDocument& doc = *f.doc;
    // The document has had its value's events one by one; this takes the value from them.
    auto given = [](JsonDocument&) { return true; };
    doc.Populate(given);
    if (f.role == Role::Top) return Pop();  // read by Finish
    try {
      if (f.role == Role::Layer) {
        reader_.AddLayer(doc, f.place, std::move(f.shapes));
      } else {
        std::shared_ptr<Shape> shape = reader_.ReadListedShape(doc, f.place, f.depth, std::move(f.shapes));
        frames_.end()[-3].shapes.push_back(std::move(shape));  // the owner of the list
      }
    } catch (const DocumentFormatError&) {
      // Read in a unit not yet known: the fault may be the unit's.
      if (reader_.UnitAssumed()) throw StartOver{{std::nullopt, true}};
      throw;
    }
    doc.SetNull();
    doc.GetAllocator().Clear();
    Pop();
  }

  Reader& reader_;
  bool skimLayers_;
  std::deque<Frame> frames_;  // a deque: places refer to those of the frames before them
  Frame* top_ = nullptr;
  std::vector<std::unique_ptr<Builder>> builders_;
  int skipping_ = 0;       // the objects and arrays begun and not ended in a value not read
  bool finished_ = false;  // the value of the last frame is whole, not yet read
  bool unitsNext_ = false, haveUnits_ = false;
  std::string units_;
};

// A syntax fault's place as the line and column (from 1) and byte (from 0) of the text, which is
// read again up to it.
[[noreturn]] void FailSyntax(DocumentText& text, std::size_t byte, const char* what) {
  text.Rewind();
  std::size_t line = 1, lineStart = 0, seen = 0;
  for (std::string_view piece; seen < byte && !(piece = text.Next()).empty(); seen += piece.size()) {
    piece = piece.substr(0, byte - seen);
    for (std::size_t i = 0; i < piece.size(); ++i)
      if (piece[i] == '\n') ++line, lineStart = seen + i + 1;
  }
  byte = std::min(byte, seen);
  throw DocumentFormatError("JSON syntax error: parse error at line " + std::to_string(line) + ", column " +
                            std::to_string(1 + byte - lineStart) + ": " + what + " (byte " + std::to_string(byte) +
                            ")");
}

// A syntax fault the reading stopped at, as rapidjson's parser, reading the text again, names it.
[[noreturn]] void FailSyntax(DocumentText& text) {
  text.Rewind();
  PieceStream bytes(text);
  rapidjson::BaseReaderHandler<> nothing;
  rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, NewAllocator> parser;
  const rapidjson::ParseResult parsed = parser.Parse<kJsonParseFlags>(bytes, nothing);
  FailSyntax(text, parsed.Offset(), rapidjson::GetParseError_En(parsed.Code()));
}

// Parsed without recursion, so that no nesting can exhaust the stack, and with numbers read
// exactly as the C library reads them.
DocumentContent ReadOnce(DocumentText& text, const std::filesystem::path& folder, const Pass& pass) {
  Reader reader(folder, pass);
  Streamer streamer(reader, pass);
  PieceStream bytes(text);
  JsonEvents<Streamer, NewAllocator> parser(streamer);
  if (!parser.Parse(bytes)) FailSyntax(text);
  // Only white space may follow the value (a NUL byte among it included).
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!bytes.AtEnd() && space(bytes.Peek())) bytes.Take();
  if (!bytes.AtEnd()) FailSyntax(text, bytes.Tell(), "The document root must not be followed by other values.");
  return streamer.Finish();
}

// The whole text in one piece.
class TextInMemory : public DocumentText {
 public:
  explicit TextInMemory(std::string_view text) : text_(text) {}
  std::string_view Next() override { return std::exchange(given_, true) ? std::string_view() : text_; }
  void Rewind() override { given_ = false; }

 private:
  std::string_view text_;
  bool given_ = false;
};

// Writing: millimetres, rounded to a nanometre so that whole millimetres stay whole.
double Mm(double inches) { return std::round(inches * kMillimetresPerInch * 1e6) / 1e6; }
ordered_json Xy(Point p) { return ordered_json::array({Mm(p.x), Mm(p.y)}); }

ordered_json ColorJson(const Color& c) {
  if (c.model == kColorModelCmyk) return {{"cmyk", {c.components[0], c.components[1], c.components[2], c.components[3]}}};
  if (c.model == kColorModelRgb) return {{"rgb", {c.components[0], c.components[1], c.components[2]}}};
  return {{"model", c.model}, {"components", c.components}};
}

ordered_json OutlineJson(const Outline& o) {
  if (o.kind == kOutlineNone) return "none";
  ordered_json j = {{"width", Mm(o.width)}, {"color", ColorJson(o.color)}};
  if (!o.dashes.empty()) {
    j["dashes"] = ordered_json::array();
    for (const auto& d : o.dashes) j["dashes"].push_back({d.dash, d.gap});
  }
  return j;
}

ordered_json SubPathJson(const SubPath& path) {
  ordered_json j = {{"start", Xy(path.nodes.front())}, {"closed", path.closed}, {"segments", ordered_json::array()}};
  for (std::size_t i = 0; i < path.segments.size(); ++i) {
    const Segment& s = path.segments[i];
    const Point to = path.nodes[path.EndNodeOf(i)];
    if (s.type == SegmentType::Cubic)
      j["segments"].push_back({{"c1", Xy(s.control1)}, {"c2", Xy(s.control2)}, {"to", Xy(to)}});
    else
      j["segments"].push_back({{"to", Xy(to)}});
  }
  return j;
}

// A picture's file relative to the folder of the document written, where it can be.
std::string PictureFileName(const std::string& file, const std::filesystem::path& folder) {
  if (folder.empty()) return file;
  std::error_code ec;
  const auto relative = std::filesystem::relative(file, folder, ec);
  return ec || relative.empty() ? file : relative.string();
}

ordered_json ShapeJson(const Shape& shape, const std::filesystem::path& folder) {
  ordered_json j;
  switch (shape.kind) {
    case ShapeKind::Rectangle: {
      const auto& r = shape.rectangle();
      j["kind"] = "rectangle";
      if (r.across.y == 0 && r.down.x == 0 && r.across.x > 0 && r.down.y < 0) {
        j["x"] = Mm(r.upperLeft.x);
        j["y"] = Mm(r.upperLeft.y + r.down.y);
        j["width"] = Mm(r.across.x);
        j["height"] = Mm(-r.down.y);
      } else {
        j["upperLeft"] = Xy(r.upperLeft);
        j["across"] = Xy(r.across);
        j["down"] = Xy(r.down);
      }
      if (shape.cornerRadii() != std::array<double, 4>{})
        for (double radius : shape.cornerRadii()) j["cornerRadii"].push_back(Mm(radius));
      break;
    }
    case ShapeKind::Ellipse: {
      const auto& e = shape.ellipse();
      j["kind"] = "ellipse";
      j["center"] = Xy(e.center);
      if (e.axisU.y == 0 && e.axisV.x == 0 && e.axisU.x > 0 && e.axisV.y > 0) {
        j["radiusX"] = Mm(e.axisU.x);
        j["radiusY"] = Mm(e.axisV.y);
      } else {
        j["axisU"] = Xy(e.axisU);
        j["axisV"] = Xy(e.axisV);
      }
      if (e.startAngle != 0 || e.endAngle != 360) {
        j["startAngle"] = e.startAngle;
        j["endAngle"] = e.endAngle;
      }
      if (e.pie) j["pie"] = true;
      break;
    }
    case ShapeKind::Curve:
      j["kind"] = "curve";
      j["subPaths"] = ordered_json::array();
      for (const auto& p : shape.curve.subPaths())
        if (!p.nodes.empty()) j["subPaths"].push_back(SubPathJson(p));
      break;
    case ShapeKind::Text: {
      const auto& t = shape.text();
      j["kind"] = "text";
      j["at"] = Xy(t.anchor);
      j["text"] = Utf16ToUtf8Lossy(t.text);
      j["font"] = Utf16ToUtf8Lossy(t.font);
      j["size"] = t.size;
      const double em = static_cast<double>(t.size) / 72.0;
      if (!(t.em == Point{em, 0}) || !(t.up == Point{0, em})) {
        j["em"] = Xy(t.em);
        j["up"] = Xy(t.up);
      }
      break;
    }
    case ShapeKind::Group:
    case ShapeKind::Table:
      j["kind"] = shape.kind == ShapeKind::Group ? "group" : "table";
      j["shapes"] = ordered_json::array();
      for (const auto& m : shape.members()) j["shapes"].push_back(ShapeJson(*m, folder));
      return j;
    case ShapeKind::Picture: {
      const auto& p = shape.picture();
      const auto corners = p.Corners();
      const Point across = corners[1] - corners[0], down = corners[3] - corners[0];
      j["kind"] = "picture";
      j["file"] = PictureFileName(p.file, folder);
      if (across.y == 0 && down.x == 0 && across.x > 0 && down.y < 0) {
        j["x"] = Mm(corners[3].x);
        j["y"] = Mm(corners[3].y);
        j["width"] = Mm(across.x);
        j["height"] = Mm(-down.y);
      } else {
        j["upperLeft"] = Xy(corners[0]);
        j["across"] = Xy(across);
        j["down"] = Xy(down);
      }
      return j;  // a picture has neither outline nor fill of its own
    }
  }

  j["outline"] = OutlineJson(shape.outline);
  j["fill"] = shape.fill.uniform ? ColorJson(shape.fill.color) : ordered_json("none");
  return j;
}

// One line per value where it fits, spaced for reading: {"cmyk": [0, 100, 100, 0]}.
std::string Inline(const ordered_json& j) {
  std::string out;
  if (j.is_object()) {
    out += "{";
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it != j.begin()) out += ", ";
      out += ordered_json(it.key()).dump() + ": " + Inline(it.value());
    }
    out += "}";
  } else if (j.is_array()) {
    out += "[";
    for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + Inline(j[i]);
    out += "]";
  } else {
    out += j.dump();
  }
  return out;
}

// Values that do not fit on the rest of a line are spread over indented lines.
void Print(const ordered_json& j, std::size_t column, int depth, std::string& out) {
  constexpr std::size_t kLineWidth = 100;
  const std::string indent(static_cast<std::size_t>(2 * (depth + 1)), ' ');
  const std::string closing(static_cast<std::size_t>(2 * depth), ' ');
  std::string line = Inline(j);
  if ((!j.is_structured() || column + line.size() <= kLineWidth) && !(depth == 0 && j.is_object())) {
    out += line;
    return;
  }
  const bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it != j.begin()) out += ",\n";
    out += indent;
    std::string key;
    if (object) key = ordered_json(it.key()).dump() + ": ";
    out += key;
    Print(it.value(), indent.size() + key.size(), depth + 1, out);
  }
  out += "\n" + closing + (object ? "}" : "]");
}

}  // namespace

DocumentFile::DocumentFile(const std::filesystem::path& file, std::size_t pieceBytes)
    : piece_(std::max<std::size_t>(pieceBytes, 1)), fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
  if (fd_ < 0) throw std::system_error(errno, std::generic_category());
  seekable_ = ::lseek(fd_, 0, SEEK_CUR) == 0;
}

DocumentFile::~DocumentFile() { ::close(fd_); }

std::string_view DocumentFile::Next() {
  if (keptGiven_ < kept_.size()) {
    const std::string_view piece = std::string_view(kept_).substr(keptGiven_, piece_.size());
    keptGiven_ += piece.size();
    return piece;
  }
  for (;;) {
    const ssize_t got = ::read(fd_, piece_.data(), piece_.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::system_error(errno, std::generic_category());
    const std::string_view piece(piece_.data(), static_cast<std::size_t>(got));
    if (!seekable_) keptGiven_ = kept_.append(piece).size();
    return piece;
  }
}

void DocumentFile::Rewind() {
  keptGiven_ = 0;
  if (seekable_ && ::lseek(fd_, 0, SEEK_SET) != 0) throw std::system_error(errno, std::generic_category());
}

DocumentContent ParseDocumentJson(DocumentText& text, const std::filesystem::path& folder) {
  // Mostly one reading; at most three: one that finds a fault among layers read in a unit not yet
  // known, one that learns the unit skimming over the layers, and one with the unit known.
  Pass pass;
  for (bool first = true;; first = false) {
    if (!first) text.Rewind();
    try {
      return ReadOnce(text, folder, pass);
    } catch (const StartOver& again) {
      pass = again.next;
    }
  }
}

DocumentContent ParseDocumentJson(std::string_view text, const std::filesystem::path& folder) {
  TextInMemory pieces(text);
  return ParseDocumentJson(pieces, folder);
}

DocumentContent ParseDocumentJson(std::string&& text, const std::filesystem::path& folder) {
  const std::string held = std::move(text);
  return ParseDocumentJson(std::string_view(held), folder);
}

std::shared_ptr<Document> OpenDocumentContent(Application& app, DocumentContent&& content) {
  auto document = app.OpenDocument(content.pageWidth, content.pageHeight);
  Page& page = *document->activePage;
  // The file lists every layer, so the new document's own first layer goes.
  for (auto& l : page.layers) l->deleted = true;
  page.layers.clear();
  page.activeLayer = nullptr;
  std::shared_ptr<Layer> active;
  for (auto& layerContent : content.layers) {
    auto layer = page.AddLayer(layerContent.name);
    layer->printable = layerContent.printable;
    layer->visible = layerContent.visible;
    layer->editable = layerContent.editable;
    for (auto& shape : layerContent.shapes) layer->Add(std::move(shape));
    if (layerContent.active) active = layer;
  }
  if (active) page.activeLayer = active;
  if (!content.selection.empty()) app.SetSelection(std::move(content.selection));
  content.layers.clear();
  return document;
}

std::shared_ptr<Document> ReadDocumentJson(Application& app, std::string_view text,
                                           const std::filesystem::path& folder) {
  return OpenDocumentContent(app, ParseDocumentJson(text, folder));
}

std::string WriteDocumentJson(const Document& document, const std::filesystem::path& folder) {
  // Each selected shape's place in the selection, from 1.
  std::unordered_map<const Shape*, std::size_t> selectedAt;
  const auto& selection = document.application->selection();
  for (std::size_t i = 0; i < selection.size(); ++i) selectedAt.emplace(selection[i].get(), i + 1);
  const Page& page = document.activePage ? *document.activePage : *document.pages.front();
  ordered_json j = {{"units", "mm"}, {"page", {{"width", Mm(page.width)}, {"height", Mm(page.height)}}}};
  j["layers"] = ordered_json::array();
  for (const auto& layer : page.layers) {
    ordered_json l = {{"name", Utf16ToUtf8Lossy(layer->name)},
                      {"printable", layer->printable},
                      {"visible", layer->visible},
                      {"editable", layer->editable}};
    if (layer == page.activeLayer) l["active"] = true;
    l["shapes"] = ordered_json::array();
    for (const auto& shape : layer->shapes) {
      ordered_json s = ShapeJson(*shape, folder);
      if (shape->selected) s["selected"] = selectedAt.at(shape.get());
      l["shapes"].push_back(std::move(s));
    }
    j["layers"].push_back(std::move(l));
  }
  std::string out;
  Print(j, 0, 0, out);
  out += "\n";
  return out;
}

}  // namespace hostsim
