/*
 * Builds seeded cases for the guarded runs: a JSON page of shapes and, for some cases, the text of
 * a settings file. SeededCase seeds the generator from the seed and the index and picks one of
 * three kinds: a valid page (the sample sheet read from the source tree or a small page built
 * here) changed by one to four random mutations, a page of shapes with extreme sizes and
 * positions, or an unchanged page paired with hostile settings. Mutations work on the parsed tree;
 * tokens that JSON has no value for are held as numbered placeholder strings and put into the
 * dumped text afterwards, and one mutated case in six then has bytes flipped in that text.
 */
#include "hostile_cases.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

namespace robustness {

using nlohmann::json;

namespace {

template <class T>
const T& Pick(Random& random, const std::vector<T>& choices) {
  // Uniform over the indexes; `choices` must not be empty, since size() - 1 would then be the
  // largest size_t.
  return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

// Uniform over 0 to n-1, so n must be at least 1; Below(random, 9) picks one of nine cases.
std::size_t Below(Random& random, std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); }

// True with chance 1/n, so OneIn(random, 3) holds about a third of the time.
bool OneIn(Random& random, std::size_t n) { return Below(random, n) == 0; }

json Red() { return {{"cmyk", {0, 100, 100, 0}}}; }

json Outline(double width, json dashes = json::array()) {
  json outline = {{"width", width}, {"color", Red()}};
  if (!dashes.empty()) outline["dashes"] = std::move(dashes);
  return outline;
}

// Two layers: a printable "Artwork" layer left empty and a non-printable "Cut Layer" holding the
// given shapes.
json Page(double width, double height, json cutShapes) {
  return {{"units", "mm"},
          {"page", {{"width", width}, {"height", height}}},
          {"layers",
           {{{"name", "Artwork"}, {"printable", true}, {"shapes", json::array()}},
            {{"name", "Cut Layer"}, {"printable", false}, {"shapes", std::move(cutShapes)}}}}};
}

// A valid page with every shape kind, among them a closed curve whose last segment returns to its
// start, dashed outlines and a group with a partial ellipse; mutated cases and the settings cases
// start from it.
json SmallCutPage() {
  json shapes = json::array();
  shapes.push_back({{"kind", "rectangle"}, {"x", 40}, {"y", 200}, {"width", 60}, {"height", 40}, {"outline", Outline(0.3)}});
  shapes.push_back({{"kind", "ellipse"}, {"center", {150, 220}}, {"radiusX", 20}, {"radiusY", 12}, {"outline", Outline(0.3)}});
  shapes.push_back({{"kind", "line"}, {"from", {30, 60}}, {"to", {180, 90}}, {"outline", Outline(0.5, {{2, 1}})}});
  shapes.push_back(
      {{"kind", "curve"},
       {"outline", Outline(0.2)},
       {"subPaths",
        {{{"start", {60, 120}},
          {"closed", true},
          {"segments", {{{"to", {120, 120}}}, {{"c1", {140, 140}}, {"c2", {140, 170}}, {"to", {120, 180}}}, {{"to", {60, 120}}}}}}}}});
  shapes.push_back({{"kind", "group"},
                    {"shapes",
                     {{{"kind", "rectangle"}, {"x", 150}, {"y", 100}, {"width", 20}, {"height", 20}, {"outline", Outline(0.3, {{1, 1}, {3, 1}})}},
                      {{"kind", "ellipse"}, {"center", {160, 140}}, {"radiusX", 5}, {"radiusY", 5}, {"startAngle", 30},
                       {"endAngle", 300}, {"outline", Outline(0.3)}}}}});
  return Page(210, 297, std::move(shapes));
}

// Every value of the tree, as pointers that stay valid until the tree changes.
void CollectNodes(json& node, std::vector<json*>& all) {
  // Parents are added before their children, the whole tree in pre-order.
  all.push_back(&node);
  if (node.is_object() || node.is_array())
    for (json& child : node) CollectNodes(child, all);
}

// Each mutation writes through one pointer picked from the result right after the call, before any
// other change, so that pointer is still valid when used.
std::vector<json*> Nodes(json& root, const std::function<bool(const json&)>& keep) {
  std::vector<json*> all, kept;
  CollectNodes(root, all);
  for (json* node : all)
    if (keep(*node)) kept.push_back(node);
  return kept;
}

// Tokens that JSON has no value for, written into the text as they stand.
const std::vector<std::string> kRawNumbers = {"NaN", "-NaN", "Infinity", "-Infinity", "1e400", "-1e400",
                                              "1e-400", "0x10", "00012", "+5", ".5", "5.", "1e", "--1"};

const std::vector<double> kHostileNumbers = {1e300, -1e300, 1.7976931348623157e308, -1.7976931348623157e308,
                                             5e-324, -5e-324, 0.0, -0.0, 1e-12, -1, -1e6, 1e6, 1e9, 1e15,
                                             2147483648.0, -2147483649.0, 4294967296.0, 9.3e18, 0.5, 1e-300};

std::string LongText(Random& random) {
  // Pieces that a dump must escape (quote, backslash, tab, a control byte), multi-byte sequences
  // and format directives.
  const std::vector<std::string> pieces = {"a", "\xe4\xb8\xad", "\"", "\\", "\t", "\x01", "\xf0\x9f\x98\x80", " ", "QR:", "%s%n"};
  std::string text;
  // A target length that the last piece may pass by up to three bytes, since the longest piece has
  // four.
  const std::size_t n = Pick(random, std::vector<std::size_t>{300, 5000, 70000});
  while (text.size() < n) text += Pick(random, pieces);
  return text;
}

void Mutate(json& doc, Random& random, std::vector<std::string>& raws) {
  // Nine cases, with 8 falling to the default; each returns without a change when the tree has
  // nothing of its kind.
  switch (Below(random, 9)) {
    case 0: {  // a number replaced by a hostile one
      auto numbers = Nodes(doc, [](const json& n) { return n.is_number(); });
      if (numbers.empty()) return;
      *Pick(random, numbers) = Pick(random, kHostileNumbers);
      return;
    }
    case 1: {  // a number replaced by a token JSON does not know
      auto numbers = Nodes(doc, [](const json& n) { return n.is_number(); });
      if (numbers.empty()) return;
      *Pick(random, numbers) = "@@raw" + std::to_string(raws.size()) + "@@";
      raws.push_back(Pick(random, kRawNumbers));
      return;
    }
    case 2: {  // any value retyped
      auto all = Nodes(doc, [](const json&) { return true; });
      // Replacements of every JSON type; the root itself may be picked, turning the whole document
      // into one of these values.
      const std::vector<json> others = {json(nullptr), json(true), json("12"), json("NaN"), json(""),
                                        json::array(), json::object(), json({1, 2}), json(-1)};
      *Pick(random, all) = Pick(random, others);
      return;
    }
    case 3: {  // a member dropped
      auto objects = Nodes(doc, [](const json& n) { return n.is_object() && !n.empty(); });
      if (objects.empty()) return;
      json& object = *Pick(random, objects);
      auto it = object.begin();
      // The offset is below the member count, so the iterator lands on a member, which is then
      // erased by its key.
      std::advance(it, static_cast<std::ptrdiff_t>(Below(random, object.size())));
      object.erase(it.key());
      return;
    }
    case 4: {  // a shape repeated
      // A list of shapes is told by its first element, an object with "kind"; layer lists and
      // segment lists do not match.
      auto lists = Nodes(doc, [](const json& n) { return n.is_array() && !n.empty() && n[0].is_object() && n[0].contains("kind"); });
      if (lists.empty()) return;
      json& list = *Pick(random, lists);
      // Copied before pushing, since push_back may reallocate the array and leave a reference to
      // one of its elements dangling.
      const json shape = list[Below(random, list.size())];
      const std::size_t copies = Pick(random, std::vector<std::size_t>{2, 20, 300});
      for (std::size_t i = 0; i < copies; ++i) list.push_back(shape);
      return;
    }
    case 5: {  // a shape nested deep in groups
      auto shapes = Nodes(doc, [](const json& n) { return n.is_object() && n.contains("kind"); });
      if (shapes.empty()) return;
      json& shape = *Pick(random, shapes);
      const std::size_t depth = Pick(random, std::vector<std::size_t>{2, 30, 150});
      // Wrapped depth times, innermost first: depth 2 turns the shape into
      // group{shapes:[group{shapes:[shape]}]}, which then takes the chosen node's place.
      json nested = shape;
      for (std::size_t i = 0; i < depth; ++i) nested = {{"kind", "group"}, {"shapes", {nested}}};
      shape = std::move(nested);
      return;
    }
    case 6: {  // a long string
      auto strings = Nodes(doc, [](const json& n) { return n.is_string(); });
      if (strings.empty()) return;
      *Pick(random, strings) = LongText(random);
      return;
    }
    case 7: {  // an unknown or a wrong kind
      auto shapes = Nodes(doc, [](const json& n) { return n.is_object() && n.contains("kind"); });
      if (shapes.empty()) return;
      // Unknown kinds, another capitalization, the empty string, and real kinds that do not fit
      // the shape's members, such as a rectangle renamed "curve" with no subPaths.
      const std::vector<std::string> kinds = {"blob", "", "Rectangle", "group", "curve", "text", "line", "ellipse", "picture"};
      (*Pick(random, shapes))["kind"] = Pick(random, kinds);
      return;
    }
    // When the tree has booleans, half the time one is inverted; otherwise the page's width or
    // height gets a hostile number, if the root is still an object with a page.
    default: {  // a switch flipped, or the page resized
      auto flags = Nodes(doc, [](const json& n) { return n.is_boolean(); });
      if (!flags.empty() && OneIn(random, 2)) {
        json& flag = *Pick(random, flags);
        flag = !flag.get<bool>();
      } else if (doc.is_object() && doc.contains("page") && doc["page"].is_object()) {
        doc["page"][OneIn(random, 2) ? "width" : "height"] = Pick(random, kHostileNumbers);
      }
      return;
    }
  }
}

// The dump writes each placeholder in quotes, so the quotes are replaced too and the bare token
// remains, e.g. "\"@@raw0@@\"" becomes 1e400; the search starts over each time, because a repeated
// or nested shape can carry one placeholder several times.
std::string WithRawNumbers(std::string text, const std::vector<std::string>& raws) {
  for (std::size_t i = 0; i < raws.size(); ++i) {
    const std::string placeholder = "\"@@raw" + std::to_string(i) + "@@\"";
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
      text.replace(at, placeholder.size(), raws[i]);
  }
  return text;
}

void FlipBytes(std::string& text, Random& random) {
  // One to eight edits, each overwriting a byte, inserting a structural character or NUL, or
  // deleting 1 to 16 bytes; it stops early should the text run empty.
  const std::size_t flips = 1 + Below(random, 8);
  for (std::size_t i = 0; i < flips && !text.empty(); ++i) {
    const std::size_t at = Below(random, text.size());
    switch (Below(random, 3)) {
      case 0: text[at] = static_cast<char>(Below(random, 256)); break;
      case 1: text.insert(at, 1, Pick(random, std::vector<char>{'{', '[', '"', ',', '\0', '9', '-'})); break;
      default: text.erase(at, 1 + Below(random, 16)); break;
    }
  }
}

// Positions, zero and negatives included; ExtremeSize below keeps to positive values only.
double Extreme(Random& random) {
  return Pick(random, std::vector<double>{0, 1e-9, 1e-4, 0.01, 1, 100, 1e4, 1e6, 1e9, 1e13, -1e6, -1e9, -0.001, 5e-324});
}

// Sizes the document format accepts: above 0, from a speck to far beyond any page.
double ExtremeSize(Random& random) {
  return Pick(random, std::vector<double>{5e-324, 1e-9, 1e-4, 0.01, 1, 100, 1e4, 1e6, 1e9, 1e13});
}

json ExtremeShape(Random& random) {
  const double x = Extreme(random), y = Extreme(random), size = ExtremeSize(random);
  json outline = Outline(Pick(random, std::vector<double>{0, 0.001, 0.03, 0.3, 5, 1e6}));
  if (OneIn(random, 2)) {
    // Dash patterns with zero-length dashes or gaps, all-zero pairs and very long lengths.
    const std::vector<json> dashes = {json{{1, 1}}, json{{0, 5}}, json{{0, 0}}, json{{10000, 1}}, json{{1, 10000}},
                                      json{{0, 1}, {3, 0}}, json{{10000, 10000}}, json{{1, 2}, {0, 0}, {7, 1}}};
    outline["dashes"] = Pick(random, dashes);
  }
  switch (Below(random, 5)) {
    case 0:
      return {{"kind", "rectangle"}, {"x", x}, {"y", y}, {"width", size}, {"height", ExtremeSize(random)}, {"outline", outline}};
    case 1:
      return {{"kind", "ellipse"}, {"center", {x, y}}, {"radiusX", size}, {"radiusY", ExtremeSize(random)}, {"outline", outline}};
    case 2:
      return {{"kind", "line"}, {"from", {x, y}}, {"to", {x + size, y + Extreme(random)}}, {"outline", outline}};
    case 3: {  // many segments, some of them repeated points
      json segments = json::array();
      // Segments of three sorts: one in four returns to the start (x, y), the others either a
      // point on a circle of radius `size` around it or a Bézier whose end moves along x.
      const std::size_t n = Pick(random, std::vector<std::size_t>{1, 10, 2000});
      for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i + 1);
        if (OneIn(random, 4))
          segments.push_back({{"to", {x, y}}});
        else if (OneIn(random, 2))
          segments.push_back({{"to", {x + size * std::sin(t), y + size * std::cos(t)}}});
        else
          segments.push_back({{"c1", {x + size, y}}, {"c2", {x, y + size}}, {"to", {x + size * t / static_cast<double>(n), y}}});
      }
      const bool closed = OneIn(random, 2);
      // A closed path gets an explicit return to its start, as the small page's curve has.
      if (closed) segments.push_back({{"to", {x, y}}});
      return {{"kind", "curve"}, {"outline", outline}, {"subPaths", {{{"start", {x, y}}, {"closed", closed}, {"segments", segments}}}}};
    }
    default:
      return {{"kind", "group"}, {"shapes", {json{{"kind", "rectangle"}, {"x", x}, {"y", y}, {"width", size}, {"height", size}, {"outline", outline}}}}};
  }
}

// The keys a hostile settings line may name when no other choice applies.
const std::vector<std::string> kSettingKeys = {
    "LANGUAGE", "TOP_BLANK", "LEFT_BLANK", "RIGHT_BLANK", "BOTTOM_BLANK", "MARK_POINT_MODE", "PAGE_SEG_ENABLE",
    "PAGE_SEG_LEN", "PAGE_SEG_OVERCUT", "AUTO_SORT_ENABLE", "KNIFE_OFFSET_ENABLE", "KNIFE_OFFSET",
    "CLOSE_OFFSET_ENABLE", "CLOSE_OFFSET", "DIAMETER", "QR_SIZE", "QR_DIST_X", "QR_DIST_Y", "QR_DIAGONAL",
    "PS_HEADER", "OUTLINE_MODE", "THRESHOLD", "TRACE_DETAIL", "TRACE_SMOOTHING", "TRACE_CORNERSMOOTH",
    "OUTLINE_OFFSET", "ONLY_OUTSIDE", "QRCODE"};

std::string HostileValue(Random& random) {
  const std::vector<std::string> values = {"nan", "-nan", "inf", "-inf", "1e309", "-1e309", "1e308", "-1e308",
                                           "1e-308", "0", "-1", "1", "2", "0.001", "1e-9", "5000", "99999999999",
                                           "abc", "", "  12  ", "0x1p4", "1e2x", "CN", "cn", "\xc4\xe3", "-0"};
  // One time in twelve, a run of 300 or 9000 nines, a number far beyond any numeric type.
  if (OneIn(random, 12)) return std::string(Pick(random, std::vector<std::size_t>{300, 9000}), '9');
  return Pick(random, values);
}

}  // namespace

std::string SampleSheetDocument() {
  std::ifstream in(std::string(TAVRO_TEST_SOURCE_DIR) + "/examples/sticker-sheet.json", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string SmallCutDocument() { return SmallCutPage().dump(); }

std::string MutatedDocument(Random& random) {
  // Parsed once, on the first call, and copied for every case that uses it.
  static const json sample = json::parse(SampleSheetDocument());
  json doc = OneIn(random, 3) ? sample : SmallCutPage();
  std::vector<std::string> raws;
  const std::size_t mutations = 1 + Below(random, 4);
  for (std::size_t i = 0; i < mutations; ++i) Mutate(doc, random, raws);
  std::string text = WithRawNumbers(doc.dump(), raws);
  if (OneIn(random, 6)) FlipBytes(text, random);
  return text;
}

std::string ExtremeGeometryDocument(Random& random) {
  json shapes = json::array();
  const std::size_t n = 1 + Below(random, 6);
  for (std::size_t i = 0; i < n; ++i) shapes.push_back(ExtremeShape(random));
  const double width = Pick(random, std::vector<double>{210, 210, 1, 1e-3, 5000, 1e5});
  const double height = Pick(random, std::vector<double>{297, 297, 1, 1e-3, 5000, 1e5});
  return Page(width, height, std::move(shapes)).dump();
}

std::string HostileSettings(Random& random) {
  std::string text;
  // Section headers: the right one most often, others in another case, padded with spaces,
  // unclosed, or left out; one line in three ends in CRLF.
  const std::vector<std::string> sections = {"[Pirelon]", "[Pirelon]", "[Pirelon]", "[pirelon]", " [Pirelon] ", "[Pirelon", ""};
  text += Pick(random, sections) + (OneIn(random, 3) ? "\r\n" : "\n");
  // The switches that open the long roads (strips, offsets, sorting) are on more often than not.
  for (const char* key : {"PAGE_SEG_ENABLE", "KNIFE_OFFSET_ENABLE", "CLOSE_OFFSET_ENABLE", "AUTO_SORT_ENABLE"})
    if (!OneIn(random, 3)) text += std::string(key) + "=1\n";
  const std::size_t lines = Below(random, 12);
  for (std::size_t i = 0; i < lines; ++i) {
    // Eight choices: 0 junk, 1 a length, and 2 to 7 the default, so a random key with a hostile
    // value comes most often, six times in eight.
    switch (Below(random, 8)) {
      case 0: {  // junk
        std::string junk;
        const std::size_t n = Pick(random, std::vector<std::size_t>{5, 200, 20000});
        // Junk may hold newlines and brackets, so one junk line can break into several lines or
        // look like a section.
        for (std::size_t j = 0; j < n; ++j) junk += static_cast<char>(Below(random, 256));
        text += junk + "\n";
        break;
      }
      case 1:  // a length, tiny to huge
        text += Pick(random, std::vector<std::string>{"PAGE_SEG_LEN", "PAGE_SEG_OVERCUT", "KNIFE_OFFSET",
                                                      "TOP_BLANK", "LEFT_BLANK", "DIAMETER"}) +
                "=" + Pick(random, std::vector<std::string>{"0.001", "0.5", "1", "7", "50", "1000", "1e6", "-5", "1e-6"}) + "\n";
        break;
      default: {
        const std::string& key = Pick(random, kSettingKeys);
        text += key + (OneIn(random, 5) ? " = " : "=") + HostileValue(random) + "\n";
        break;
      }
    }
  }
  return text;
}

HostileCase SeededCase(std::uint64_t seed, std::uint64_t index) {
  // Unsigned arithmetic, so the product wraps modulo 2^64 for any seed.
  Random random(seed * 0x9E3779B97F4A7C15ull + index);
  HostileCase c;
  c.name = "seed " + std::to_string(seed) + " case " + std::to_string(index);
  switch (Below(random, 3)) {
    case 0:
      c.name += " (mutated document)";
      c.document = MutatedDocument(random);
      break;
    case 1:
      c.name += " (extreme geometry)";
      c.document = ExtremeGeometryDocument(random);
      break;
    default:
      c.name += " (hostile settings)";
      // An unmutated page, so only the settings are hostile in these cases.
      c.document = OneIn(random, 2) ? SampleSheetDocument() : SmallCutDocument();
      break;
  }
  // Settings cases always get a settings file; the other kinds get one a third of the time.
  if (c.name.ends_with("(hostile settings)") || OneIn(random, 3)) {
    c.settingsForm = SettingsForm::File;
    c.settings = HostileSettings(random);
  }
  return c;
}

}  // namespace robustness
