/*
 * Builds the host's document tree. A document owns its pages, a page owns its layers and a layer
 * holds its shapes, and each keeps a raw pointer back to its owner. Every layer, page and document
 * takes its id from one process-wide atomic counter that starts at 1, so ids never repeat across
 * the three kinds.
 */
#include "hostsim/document.h"

#include <atomic>

namespace hostsim {

namespace {
std::uint64_t NextEntityId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}
}  // namespace

Layer::Layer(Page* owner, std::u16string layerName) : id(NextEntityId()), name(std::move(layerName)), page(owner) {}

std::shared_ptr<Shape> Layer::Add(std::shared_ptr<Shape> shape) {
  shape->SetLayer(this);
  // The shape becomes top-level, with no group around it.
  shape->group = nullptr;
  shapes.push_back(shape);
  return shape;
}

Page::Page(Document* owner, double pageWidth, double pageHeight)
    : id(NextEntityId()), width(pageWidth), height(pageHeight), document(owner) {}

std::shared_ptr<Layer> Page::AddLayer(std::u16string name) {
  auto layer = std::make_shared<Layer>(this, std::move(name));
  layers.push_back(layer);
  // The newest layer becomes active even when another one already was.
  activeLayer = layer;
  return layer;
}

std::shared_ptr<Layer> Page::FindLayer(std::u16string_view name) const {
  for (const auto& l : layers)
    if (l->name == name) return l;
  return nullptr;
}

// Layers are matched by address, not by name.
std::ptrdiff_t Page::IndexOf(const Layer* layer) const {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].get() == layer) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

Document::Document(Application* owner, double originXFromCentre, double originYFromCentre)
    : id(NextEntityId()), application(owner), originX(originXFromCentre), originY(originYFromCentre) {}

std::shared_ptr<Page> Document::AddPage(double width, double height) {
  auto page = std::make_shared<Page>(this, width, height);
  pages.push_back(page);
  // Only the first page added becomes active; later pages leave it unchanged.
  if (!activePage) activePage = page;
  return page;
}

}  // namespace hostsim
