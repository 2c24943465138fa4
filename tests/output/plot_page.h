#pragma once
// A plug-in object (Velmora unless told) on a simulated page (A4, 210 x 297 mm, unless told) and
// a fresh machine, with helpers that place marks and paths in millimetres measured from the
// page's left and top edges, as the plot file measures them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostsim/handles.h"
#include "plugin/settings_file.h"
#include "tests/plugin/machine_root.h"
#include "tests/plugin/plugin_handle.h"
#include "support/recording_application.h"

struct Mm {
  double x;
  double y;
};

inline double Inches(double millimetres) { return millimetres / 25.4; }

class PlotPage {
 public:
  static constexpr double kWidthMm = 210;
  static constexpr double kHeightMm = 297;

  explicit PlotPage(const EditionDescription& edition = VelmoraEdition(), double pageWidthMm = kWidthMm,
                    double pageHeightMm = kHeightMm)
      : widthMm(pageWidthMm), heightMm(pageHeightMm),
        document(app->OpenDocument(Inches(pageWidthMm), Inches(pageHeightMm))),
        plugin(edition) {
    plugin->application = hostsim::MakeApplicationHandle(app);
    app->AddCommandBar(edition.barName);  // made at load; Add Mark Circle changes a button's face
    LoadSettings(*plugin);  // as the commands do before the plot text is built: the file's defaults
  }
  ~PlotPage() { plugin->application = nullptr; }

  hostsim::Page& page() const { return *document->activePage; }
  // The page's layer of that name, appended (and made active) when missing.
  std::shared_ptr<hostsim::Layer> Layer(std::u16string_view name) const {
    auto layer = page().FindLayer(name);
    return layer ? layer : page().AddLayer(std::u16string(name));
  }
  hostsim::Point Host(Mm p) const { return {Inches(p.x), Inches(heightMm - p.y)}; }

  // Circle marks of 5 mm on the Mark layer, in the order given.
  void AddMarks(const std::vector<Mm>& centres) const {
    auto layer = Layer(u"Mark Layer");
    for (const Mm& c : centres) layer->Add(hostsim::Shape::Ellipse(Host(c), Inches(2.5), Inches(2.5), 0, 360));
  }
  std::shared_ptr<hostsim::Shape> AddRectangle(std::u16string_view layer, Mm upperLeft, Mm lowerRight,
                                               hostsim::Color outline = {}) const {
    auto shape = Layer(layer)->Add(hostsim::Shape::Rectangle(Host(upperLeft), Host(lowerRight)));
    shape->outline.color = outline;
    return shape;
  }
  std::shared_ptr<hostsim::Shape> AddLine(std::u16string_view layer, Mm from, Mm to,
                                          hostsim::Color outline = {}) const {
    auto shape = Layer(layer)->Add(hostsim::Shape::Line(Host(from), Host(to)));
    shape->outline.color = outline;
    return shape;
  }

  // The shape that tests/output/golden_curve_reference.py works out, on the Cut layer: a line, a
  // cubic and a line along y = 50 mm from x = 20 to 60 mm.
  void AddReferenceCurve() const {
    hostsim::SubPath path;
    path.nodes = {Host({20, 50}), Host({30, 50}), Host({50, 50}), Host({60, 50})};
    path.segments = {{hostsim::SegmentType::Line, Host({20, 50}), Host({30, 50})},
                     {hostsim::SegmentType::Cubic, Host({34, 44}), Host({44, 46})},
                     {hostsim::SegmentType::Line, Host({50, 50}), Host({60, 50})}};
    Layer(u"Cut Layer")->Add(hostsim::Shape::FromCurve(hostsim::Curve({path})));
  }

  // Rectangles of the given size on the Mark layer, in the order given: marks as the host measures
  // them, whatever their drawing.
  void AddMarkRectangles(const std::vector<Mm>& centres, double markWidthMm, double markHeightMm) const {
    for (const Mm& c : centres)
      AddRectangle(u"Mark Layer", {c.x - markWidthMm / 2, c.y - markHeightMm / 2},
                   {c.x + markWidthMm / 2, c.y + markHeightMm / 2});
  }
  void AddMarkSquares(const std::vector<Mm>& centres, double sideMm) const {
    AddMarkRectangles(centres, sideMm, sideMm);
  }

  const double widthMm;
  const double heightMm;
  MachineRoot machine;
  std::shared_ptr<hostsim::Application> app = RecordingApplication();
  std::shared_ptr<hostsim::Document> document;
  PluginHandle plugin;
};

inline const hostsim::Color kGreen = hostsim::Color::Cmyk(100, 0, 100, 0);
inline const hostsim::Color kRed = hostsim::Color::Cmyk(0, 100, 100, 0);
