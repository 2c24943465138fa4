#include "hostsim/shape_order.h"

#include "hostsim/shape.h"

namespace hostsim {

const ShapeOrder::List& ShapeOrder::items() const {
  if (holes_ > 0) CloseHoles();
  return items_;
}

void ShapeOrder::CloseHoles() const {
  std::size_t kept = 0;
  for (auto& s : items_) {
    if (!s) continue;
    s->place = kept;
    items_[kept++] = std::move(s);
  }
  items_.resize(kept);
  holes_ = 0;
}

ShapeOrder& ShapeOrder::operator=(List shapes) {
  items_ = std::move(shapes);
  holes_ = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->place = i;
  return *this;
}

void ShapeOrder::push_back(std::shared_ptr<Shape> shape) {
  shape->place = items_.size();
  items_.push_back(std::move(shape));
}

void ShapeOrder::clear() {
  items_.clear();
  holes_ = 0;
}

void ShapeOrder::Remove(const Shape& shape) {
  // The entry may be what the caller holds the shape by: it goes last.
  std::shared_ptr<Shape> taken = std::move(items_[shape.place]);
  ++holes_;
}

void ShapeOrder::Replace(const Shape& shape, const List& replacements) {
  if (replacements.size() == 1) {
    std::shared_ptr<Shape> taken = std::move(items_[shape.place]);
    replacements.front()->place = shape.place;
    items_[shape.place] = replacements.front();
    return;
  }
  CloseHoles();
  const std::size_t at = shape.place;
  std::shared_ptr<Shape> taken = std::move(items_[at]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), replacements.begin(), replacements.end());
  for (std::size_t i = at; i < items_.size(); ++i) items_[i]->place = i;
}

}  // namespace hostsim
