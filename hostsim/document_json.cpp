#include "hostsim/document_json.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/utf8.h"

namespace hostsim {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw DocumentFormatError((where.empty() ? std::string("(top level)") : where) + ": " + what);
}

std::string Child(const std::string& where, std::string_view key) { return where + "/" + std::string(key); }
std::string Child(const std::string& where, std::size_t index) { return where + "/" + std::to_string(index); }

// Reads one document file; every length is multiplied by `inchesPerUnit`.
class Reader {
 public:
  struct LayerSpec {
    std::u16string name;
    bool printable = true, visible = true, editable = true, active = false;
    std::vector<std::shared_ptr<Shape>> shapes;
  };
  struct PageSpec {
    double width = 0, height = 0;
    std::vector<LayerSpec> layers;
  };

  PageSpec ReadTop(const json& top) {
    const std::string here;
    RequireObject(top, here);
    AllowOnly(top, here, {"units", "page", "layers"});
    if (const json* units = Optional(top, "units")) {
      const std::string unit = String(*units, Child(here, "units"));
      if (unit == "mm")
        inchesPerUnit_ = 1.0 / kMillimetresPerInch;
      else if (unit == "in")
        inchesPerUnit_ = 1.0;
      else
        Fail(Child(here, "units"), "unknown unit \"" + unit + "\" (\"mm\" or \"in\")");
    }
    PageSpec page;
    const std::string pageAt = Child(here, "page");
    const json& pageJson = Required(top, here, "page");
    RequireObject(pageJson, pageAt);
    AllowOnly(pageJson, pageAt, {"width", "height"});
    page.width = PositiveLength(Required(pageJson, pageAt, "width"), Child(pageAt, "width"));
    page.height = PositiveLength(Required(pageJson, pageAt, "height"), Child(pageAt, "height"));

    const std::string layersAt = Child(here, "layers");
    const json& layers = Required(top, here, "layers");
    RequireArray(layers, layersAt);
    bool haveActive = false;
    for (std::size_t i = 0; i < layers.size(); ++i) {
      page.layers.push_back(ReadLayer(layers[i], Child(layersAt, i)));
      if (page.layers.back().active) {
        if (haveActive) Fail(Child(Child(layersAt, i), "active"), "only one layer can be active");
        haveActive = true;
      }
    }
    return page;
  }

 private:
  LayerSpec ReadLayer(const json& j, const std::string& at) {
    RequireObject(j, at);
    AllowOnly(j, at, {"name", "printable", "visible", "editable", "active", "shapes"});
    LayerSpec layer;
    layer.name = Text(Required(j, at, "name"), Child(at, "name"));
    ReadFlag(j, at, "printable", layer.printable);
    ReadFlag(j, at, "visible", layer.visible);
    ReadFlag(j, at, "editable", layer.editable);
    ReadFlag(j, at, "active", layer.active);
    if (const json* shapes = Optional(j, "shapes")) layer.shapes = ReadShapes(*shapes, Child(at, "shapes"));
    return layer;
  }

  std::vector<std::shared_ptr<Shape>> ReadShapes(const json& j, const std::string& at) {
    RequireArray(j, at);
    std::vector<std::shared_ptr<Shape>> shapes;
    for (std::size_t i = 0; i < j.size(); ++i) shapes.push_back(ReadShape(j[i], Child(at, i)));
    return shapes;
  }

  std::shared_ptr<Shape> ReadShape(const json& j, const std::string& at) {
    RequireObject(j, at);
    const std::string kind = String(Required(j, at, "kind"), Child(at, "kind"));
    std::shared_ptr<Shape> shape;
    if (kind == "rectangle") {
      shape = ReadRectangle(j, at);
    } else if (kind == "ellipse") {
      shape = ReadEllipse(j, at);
    } else if (kind == "line") {
      AllowOnly(j, at, {"kind", "outline", "fill", "from", "to"});
      shape = Shape::Line(PointAt(j, at, "from"), PointAt(j, at, "to"));
    } else if (kind == "curve") {
      shape = ReadCurve(j, at);
    } else if (kind == "text") {
      shape = ReadText(j, at);
    } else if (kind == "group") {
      AllowOnly(j, at, {"kind", "shapes"});
      auto members = ReadShapes(Required(j, at, "shapes"), Child(at, "shapes"));
      if (members.empty()) Fail(Child(at, "shapes"), "a group needs at least one shape");
      return Shape::Group(std::move(members));
    } else {
      Fail(Child(at, "kind"), "unknown shape kind \"" + kind + "\"");
    }
    if (const json* outline = Optional(j, "outline")) shape->outline = ReadOutline(*outline, Child(at, "outline"));
    if (const json* fill = Optional(j, "fill")) shape->fill = ReadFill(*fill, Child(at, "fill"));
    return shape;
  }

  std::shared_ptr<Shape> ReadRectangle(const json& j, const std::string& at) {
    AllowOnly(j, at, {"kind", "outline", "fill", "x", "y", "width", "height", "upperLeft", "across", "down"});
    if (Optional(j, "upperLeft") || Optional(j, "across") || Optional(j, "down")) {
      if (Optional(j, "x") || Optional(j, "y") || Optional(j, "width") || Optional(j, "height"))
        Fail(at, "give either x, y, width, height or upperLeft, across, down");
      auto shape = Shape::Rectangle({0, 0}, {1, 1});
      shape->rectangle = {PointAt(j, at, "upperLeft"), PointAt(j, at, "across"), PointAt(j, at, "down")};
      if (Cross(shape->rectangle.across, shape->rectangle.down) == 0) Fail(at, "the rectangle's edges are parallel");
      return shape;
    }
    const double x = Length(Required(j, at, "x"), Child(at, "x"));
    const double y = Length(Required(j, at, "y"), Child(at, "y"));
    const double width = PositiveLength(Required(j, at, "width"), Child(at, "width"));
    const double height = PositiveLength(Required(j, at, "height"), Child(at, "height"));
    return Shape::Rectangle({x, y + height}, {x + width, y});
  }

  std::shared_ptr<Shape> ReadEllipse(const json& j, const std::string& at) {
    AllowOnly(j, at, {"kind", "outline", "fill", "center", "radiusX", "radiusY", "axisU", "axisV", "startAngle",
                      "endAngle", "pie"});
    const Point center = PointAt(j, at, "center");
    double start = 0, end = 360;
    if (const json* a = Optional(j, "startAngle")) start = Number(*a, Child(at, "startAngle"));
    if (const json* a = Optional(j, "endAngle")) end = Number(*a, Child(at, "endAngle"));
    std::shared_ptr<Shape> shape;
    if (Optional(j, "axisU") || Optional(j, "axisV")) {
      if (Optional(j, "radiusX") || Optional(j, "radiusY")) Fail(at, "give either radiusX, radiusY or axisU, axisV");
      shape = Shape::Ellipse(center, 1, 1, start, end);
      shape->ellipse.axisU = PointAt(j, at, "axisU");
      shape->ellipse.axisV = PointAt(j, at, "axisV");
      if (Cross(shape->ellipse.axisU, shape->ellipse.axisV) == 0) Fail(at, "the ellipse's axes are parallel");
    } else {
      shape = Shape::Ellipse(center, PositiveLength(Required(j, at, "radiusX"), Child(at, "radiusX")),
                             PositiveLength(Required(j, at, "radiusY"), Child(at, "radiusY")), start, end);
    }
    ReadFlag(j, at, "pie", shape->ellipse.pie);
    return shape;
  }

  std::shared_ptr<Shape> ReadCurve(const json& j, const std::string& at) {
    AllowOnly(j, at, {"kind", "outline", "fill", "subPaths"});
    const std::string pathsAt = Child(at, "subPaths");
    const json& paths = Required(j, at, "subPaths");
    RequireArray(paths, pathsAt);
    if (paths.empty()) Fail(pathsAt, "a curve needs at least one sub-path");
    std::vector<SubPath> subPaths;
    for (std::size_t i = 0; i < paths.size(); ++i) subPaths.push_back(ReadSubPath(paths[i], Child(pathsAt, i)));
    return Shape::FromCurve(Curve(std::move(subPaths)));
  }

  SubPath ReadSubPath(const json& j, const std::string& at) {
    RequireObject(j, at);
    AllowOnly(j, at, {"start", "closed", "segments"});
    SubPath path;
    path.nodes.push_back(PointAt(j, at, "start"));
    ReadFlag(j, at, "closed", path.closed);
    const std::string segmentsAt = Child(at, "segments");
    const json& segments = Required(j, at, "segments");
    RequireArray(segments, segmentsAt);
    if (segments.empty()) Fail(segmentsAt, "a sub-path needs at least one segment");
    for (std::size_t i = 0; i < segments.size(); ++i) {
      const std::string segmentAt = Child(segmentsAt, i);
      const json& s = segments[i];
      RequireObject(s, segmentAt);
      AllowOnly(s, segmentAt, {"to", "c1", "c2"});
      const Point from = path.nodes.back();
      const Point to = PointAt(s, segmentAt, "to");
      const bool cubic = Optional(s, "c1") || Optional(s, "c2");
      if (cubic)
        path.segments.push_back({SegmentType::Cubic, PointAt(s, segmentAt, "c1"), PointAt(s, segmentAt, "c2")});
      else
        path.segments.push_back({SegmentType::Line, from, to});
      path.nodes.push_back(to);
    }
    if (path.closed) {
      // The closing segment returns to node 0 rather than adding a node of its own.
      if (!(path.nodes.back() == path.nodes.front()))
        Fail(Child(Child(segmentsAt, segments.size() - 1), "to"), "a closed sub-path must end at its start");
      path.nodes.pop_back();
    }
    return path;
  }

  std::shared_ptr<Shape> ReadText(const json& j, const std::string& at) {
    AllowOnly(j, at, {"kind", "outline", "fill", "at", "text", "font", "size", "em", "up"});
    const Point anchor = PointAt(j, at, "at");
    std::u16string text = Text(Required(j, at, "text"), Child(at, "text"));
    std::u16string font = u"Arial";
    if (const json* f = Optional(j, "font")) font = Text(*f, Child(at, "font"));
    double size = 12;
    if (const json* s = Optional(j, "size")) {
      size = Number(*s, Child(at, "size"));
      if (size <= 0) Fail(Child(at, "size"), "must be greater than 0");
    }
    auto shape = Shape::Text(anchor, std::move(text), std::move(font), static_cast<float>(size));
    if (Optional(j, "em") || Optional(j, "up")) {
      shape->text.em = PointAt(j, at, "em");
      shape->text.up = PointAt(j, at, "up");
      if (Cross(shape->text.em, shape->text.up) == 0) Fail(at, "the text's em and up vectors are parallel");
    }
    return shape;
  }

  Outline ReadOutline(const json& j, const std::string& at) {
    Outline outline;
    if (j.is_string() && j.get<std::string>() == "none") {
      outline.kind = kOutlineNone;
      return outline;
    }
    if (!j.is_object()) Fail(at, "must be \"none\" or an object");
    AllowOnly(j, at, {"width", "color", "dashes"});
    if (const json* w = Optional(j, "width")) {
      outline.width = Length(*w, Child(at, "width"));
      if (outline.width < 0) Fail(Child(at, "width"), "must not be negative");
    }
    if (const json* c = Optional(j, "color")) outline.color = ReadColor(*c, Child(at, "color"));
    if (const json* d = Optional(j, "dashes")) {
      const std::string dashesAt = Child(at, "dashes");
      RequireArray(*d, dashesAt);
      for (std::size_t i = 0; i < d->size(); ++i) {
        const std::string entryAt = Child(dashesAt, i);
        const json& entry = (*d)[i];
        if (!entry.is_array() || entry.size() != 2) Fail(entryAt, "must be [dash, gap]");
        outline.dashes.push_back({Integer(entry[0], Child(entryAt, 0), 0, 10000),
                                  Integer(entry[1], Child(entryAt, 1), 0, 10000)});
      }
    }
    return outline;
  }

  Fill ReadFill(const json& j, const std::string& at) {
    if (j.is_string() && j.get<std::string>() == "none") return {};
    if (!j.is_object()) Fail(at, "must be \"none\" or a colour");
    return {true, ReadColor(j, at)};
  }

  Color ReadColor(const json& j, const std::string& at) {
    RequireObject(j, at);
    AllowOnly(j, at, {"cmyk", "rgb", "model", "components"});
    if (j.size() != 1 && !(j.size() == 2 && Optional(j, "model") && Optional(j, "components")))
      Fail(at, "give one of cmyk, rgb, or model with components");
    if (const json* cmyk = Optional(j, "cmyk")) {
      const auto c = Components(*cmyk, Child(at, "cmyk"), 4, 100);
      return Color::Cmyk(c[0], c[1], c[2], c[3]);
    }
    if (const json* rgb = Optional(j, "rgb")) {
      const auto c = Components(*rgb, Child(at, "rgb"), 3, 255);
      return Color::Rgb(c[0], c[1], c[2]);
    }
    if (!Optional(j, "model") || !Optional(j, "components")) Fail(at, "give one of cmyk, rgb, or model with components");
    Color color;
    color.model = Integer(j.at("model"), Child(at, "model"), 0, 1000);
    const auto c = Components(j.at("components"), Child(at, "components"), 4, 0x7fffffff);
    std::copy(c.begin(), c.end(), color.components.begin());
    return color;
  }

  std::vector<LONG> Components(const json& j, const std::string& at, std::size_t count, LONG max) {
    if (!j.is_array() || j.size() != count) Fail(at, "must be an array of " + std::to_string(count) + " integers");
    std::vector<LONG> values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(Integer(j[i], Child(at, i), 0, max));
    return values;
  }

  // Field access.
  static void RequireObject(const json& j, const std::string& at) {
    if (!j.is_object()) Fail(at, "must be an object");
  }
  static void RequireArray(const json& j, const std::string& at) {
    if (!j.is_array()) Fail(at, "must be an array");
  }
  static const json* Optional(const json& object, std::string_view key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
  }
  static const json& Required(const json& object, const std::string& at, std::string_view key) {
    const json* value = Optional(object, key);
    if (!value) Fail(Child(at, key), "missing");
    return *value;
  }
  static void AllowOnly(const json& object, const std::string& at, std::initializer_list<std::string_view> keys) {
    for (const auto& [key, value] : object.items()) {
      bool known = false;
      for (std::string_view k : keys) known = known || key == k;
      if (!known) Fail(Child(at, key), "unknown field");
    }
  }

  // Values.
  static double Number(const json& j, const std::string& at) {
    if (!j.is_number()) Fail(at, "must be a number");
    const double value = j.get<double>();
    if (!std::isfinite(value)) Fail(at, "must be a finite number");
    return value;
  }
  static LONG Integer(const json& j, const std::string& at, LONG min, LONG max) {
    const double value = Number(j, at);
    if (value != std::floor(value)) Fail(at, "must be an integer");
    if (value < min || value > max)
      Fail(at, "must be from " + std::to_string(min) + " to " + std::to_string(max));
    return static_cast<LONG>(value);
  }
  double Length(const json& j, const std::string& at) const { return Number(j, at) * inchesPerUnit_; }
  double PositiveLength(const json& j, const std::string& at) const {
    const double value = Length(j, at);
    if (value <= 0) Fail(at, "must be greater than 0");
    return value;
  }
  Point PointAt(const json& object, const std::string& at, std::string_view key) const {
    const std::string where = Child(at, key);
    const json& j = Required(object, at, key);
    if (!j.is_array() || j.size() != 2) Fail(where, "must be [x, y]");
    return {Length(j[0], Child(where, 0)), Length(j[1], Child(where, 1))};
  }
  static std::string String(const json& j, const std::string& at) {
    if (!j.is_string()) Fail(at, "must be a string");
    return j.get<std::string>();
  }
  static std::u16string Text(const json& j, const std::string& at) { return Utf8ToUtf16(String(j, at)); }
  static void ReadFlag(const json& object, const std::string& at, std::string_view key, bool& flag) {
    const json* value = Optional(object, key);
    if (!value) return;
    if (!value->is_boolean()) Fail(Child(at, key), "must be true or false");
    flag = value->get<bool>();
  }
  static double Cross(Point a, Point b) { return a.x * b.y - a.y * b.x; }

  double inchesPerUnit_ = 1.0 / kMillimetresPerInch;
};

json Parse(std::string_view text) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // nlohmann's text carries the line and column; its "[json.exception...]" tag helps nobody.
    std::string what = e.what();
    if (const auto tag = what.find("] "); what.starts_with("[json.exception") && tag != std::string::npos)
      what.erase(0, tag + 2);
    throw DocumentFormatError("JSON syntax error: " + what + " (byte " + std::to_string(e.byte) + ")");
  }
}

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

ordered_json ShapeJson(const Shape& shape) {
  ordered_json j;
  switch (shape.kind) {
    case ShapeKind::Rectangle: {
      const auto& r = shape.rectangle;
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
      break;
    }
    case ShapeKind::Ellipse: {
      const auto& e = shape.ellipse;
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
      const auto& t = shape.text;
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
      j["kind"] = "group";
      j["shapes"] = ordered_json::array();
      for (const auto& m : shape.members) j["shapes"].push_back(ShapeJson(*m));
      return j;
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

std::shared_ptr<Document> ReadDocumentJson(Application& app, std::string_view text) {
  const Reader::PageSpec spec = Reader().ReadTop(Parse(text));
  auto document = app.OpenDocument(spec.width, spec.height);
  Page& page = *document->activePage;
  // The file lists every layer, so the new document's own first layer goes.
  for (auto& l : page.layers) l->deleted = true;
  page.layers.clear();
  page.activeLayer = nullptr;
  std::shared_ptr<Layer> active;
  for (const auto& layerSpec : spec.layers) {
    auto layer = page.AddLayer(layerSpec.name);
    layer->printable = layerSpec.printable;
    layer->visible = layerSpec.visible;
    layer->editable = layerSpec.editable;
    for (const auto& shape : layerSpec.shapes) layer->Add(shape);
    if (layerSpec.active) active = layer;
  }
  if (active) page.activeLayer = active;
  return document;
}

std::string WriteDocumentJson(const Document& document) {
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
    for (const auto& shape : layer->shapes) l["shapes"].push_back(ShapeJson(*shape));
    j["layers"].push_back(std::move(l));
  }
  std::string out;
  Print(j, 0, 0, out);
  out += "\n";
  return out;
}

}  // namespace hostsim
