#pragma once
// Layers, pages and documents of the simulated host. Geometry is stored in page coordinates
// (lower-left corner at (0, 0), inches, y up); the host interfaces translate by the document's
// drawing origin.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "hostsim/shape.h"

namespace hostsim {

class Page;
class Document;
class Application;

class Layer {
 public:
  Layer(Page* owner, std::u16string layerName);

  const std::uint64_t id;
  std::u16string name;
  bool printable = true;
  bool visible = true;
  bool editable = true;  // recorded only: it does not block automation
  Page* page;
  bool deleted = false;
  ShapeOrder shapes;  // creation order: front is the oldest

  // Appends a top-level shape.
  std::shared_ptr<Shape> Add(std::shared_ptr<Shape> shape);
};

class Page {
 public:
  Page(Document* owner, double pageWidth, double pageHeight);

  const std::uint64_t id;
  double width;
  double height;
  Document* document;
  bool deleted = false;
  std::vector<std::shared_ptr<Layer>> layers;  // page order
  std::shared_ptr<Layer> activeLayer;         // null when none

  // Appended after the existing layers and made active.
  std::shared_ptr<Layer> AddLayer(std::u16string name);
  // The first layer of exactly that name, or null.
  std::shared_ptr<Layer> FindLayer(std::u16string_view name) const;
  // The layer's position in page order, or -1.
  std::ptrdiff_t IndexOf(const Layer* layer) const;
};

using PdfOptionValue = std::variant<LONG, std::u16string>;

class Document {
 public:
  Document(Application* owner, double originXFromCentre, double originYFromCentre);

  const std::uint64_t id;
  Application* application;
  std::vector<std::shared_ptr<Page>> pages;
  std::shared_ptr<Page> activePage;
  bool closed = false;
  // The drawing origin, measured from the page centre: interface coordinates are page coordinates
  // minus (width / 2 + originX, height / 2 + originY).
  double originX;
  double originY;
  LONG unit = 0;  // recorded only; interface lengths stay inches
  LONG documentOption = 0;
  double resolution = 0;
  std::map<int, PdfOptionValue> pdfOptions;  // option number to the value last put
  std::vector<int> pdfOptionOrder;           // option numbers in the order put
  long windowRefreshes = 0;

  // The first page added becomes the active one.
  std::shared_ptr<Page> AddPage(double width, double height);
  // Inline: every coordinate a host object reads or writes goes through it.
  Point OriginOffset(const Page& page) const { return {page.width / 2 + originX, page.height / 2 + originY}; }
};

}  // namespace hostsim
