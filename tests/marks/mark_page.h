#pragma once
// A plug-in object driving the simulated host with one open page (A4 unless told) and the
// plug-in's command bar, and readers
// that give the page's layers and shapes back in millimetres.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hostsim/handles.h"
#include "tests/plugin/plugin_handle.h"
#include "support/recording_application.h"

inline double Mm(double inches) { return inches * 25.4; }
inline double In(double millimetres) { return millimetres / 25.4; }

struct PointMm {
  double x;
  double y;
};
struct LineMm {
  PointMm from;
  PointMm to;
};

// Coordinates compare to a micrometre.
constexpr double kMmTolerance = 1e-6;

inline void ExpectNear(PointMm expected, hostsim::Point actual, const std::string& what) {
  EXPECT_NEAR(expected.x, Mm(actual.x), kMmTolerance) << what;
  EXPECT_NEAR(expected.y, Mm(actual.y), kMmTolerance) << what;
}

class MarkPage {
 public:
  explicit MarkPage(double widthMm = 210, double heightMm = 297, const EditionDescription& edition = VelmoraEdition())
      : app(RecordingApplication()), document(app->OpenDocument(In(widthMm), In(heightMm))), plugin(edition) {
    plugin->application = hostsim::MakeApplicationHandle(app);
    app->AddCommandBar(edition.barName);  // made at load
    app->calls.Clear();
  }
  ~MarkPage() { plugin->application = nullptr; }

  hostsim::Page& page() const { return *document->pages.front(); }
  std::shared_ptr<hostsim::Layer> Layer(std::u16string_view name) const { return page().FindLayer(name); }
  std::vector<std::u16string> LayerNames() const {
    std::vector<std::u16string> names;
    for (const auto& layer : page().layers) names.push_back(layer->name);
    return names;
  }
  std::vector<std::shared_ptr<hostsim::Shape>> Shapes(std::u16string_view layer) const {
    auto found = Layer(layer);
    return found ? found->shapes.items() : std::vector<std::shared_ptr<hostsim::Shape>>{};
  }
  // The arguments of every recorded call of the operation, parsed as numbers.
  std::vector<std::vector<double>> NumericArguments(std::string_view operation) const {
    std::vector<std::vector<double>> calls;
    for (const auto& record : app->calls.records()) {
      if (record.operation != operation) continue;
      std::vector<double> values;
      const char* p = record.arguments.c_str();
      while (*p) {
        char* end = nullptr;
        values.push_back(std::strtod(p, &end));
        p = end;
        while (*p == ',' || *p == ' ') ++p;
      }
      calls.push_back(values);
    }
    return calls;
  }

  std::shared_ptr<hostsim::Application> app;
  std::shared_ptr<hostsim::Document> document;
  PluginHandle plugin;
};

// A shape with no outline, filled with the marks' black.
inline void ExpectPaintedBlack(const hostsim::Shape& shape, const std::string& what) {
  EXPECT_EQ(shape.outline.kind, hostsim::kOutlineNone) << what;
  EXPECT_TRUE(shape.fill.uniform) << what;
  EXPECT_EQ(shape.fill.color, hostsim::Color::Cmyk(0, 0, 0, 100)) << what;
}

// The lines of a combined outline in the order they were drawn (Combine puts the last-drawn
// line's sub-path first).
inline std::vector<hostsim::SubPath> LinesInDrawingOrder(const hostsim::Shape& outline) {
  std::vector<hostsim::SubPath> lines(outline.curve.subPaths().rbegin(), outline.curve.subPaths().rend());
  return lines;
}

inline void ExpectOutline(const std::vector<LineMm>& expected, const hostsim::Shape& outline) {
  ASSERT_EQ(outline.kind, hostsim::ShapeKind::Curve);
  const auto lines = LinesInDrawingOrder(outline);
  ASSERT_EQ(lines.size(), expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string what = "line " + std::to_string(i + 1);
    ASSERT_EQ(lines[i].segments.size(), 1u) << what;
    EXPECT_FALSE(lines[i].closed) << what;
    ExpectNear(expected[i].from, lines[i].Start(), what + " from");
    ExpectNear(expected[i].to, lines[i].End(), what + " to");
  }
}
