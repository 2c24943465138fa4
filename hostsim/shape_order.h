#pragma once
// The shapes of a layer or a group, in order. Each shape knows its place, so taking it out or
// putting another in its place costs nothing of the list's length: a shape taken out leaves a
// hole, and the next read closes all holes in one pass. A run of deletes thus costs one pass, not
// one per delete.
#include <cstddef>
#include <memory>
#include <vector>

namespace hostsim {

class Shape;

class ShapeOrder {
 public:
  using List = std::vector<std::shared_ptr<Shape>>;
  using value_type = List::value_type;
  using const_iterator = List::const_iterator;

  ShapeOrder() = default;
  ShapeOrder(const ShapeOrder&) = delete;
  ShapeOrder& operator=(const ShapeOrder&) = delete;
  // The shapes in order, without holes.
  const List& items() const;
  operator const List&() const { return items(); }
  ShapeOrder& operator=(List shapes);

  std::size_t size() const { return items().size(); }
  bool empty() const { return items().empty(); }
  const_iterator begin() const { return items().begin(); }
  const_iterator end() const { return items().end(); }
  const value_type& operator[](std::size_t i) const { return items()[i]; }
  const value_type& front() const { return items().front(); }
  const value_type& back() const { return items().back(); }

  void push_back(std::shared_ptr<Shape> shape);
  void clear();
  // The shape, which must be on this list, leaves it.
  void Remove(const Shape& shape);
  // `replacements` take the place of the shape, which must be on this list, in their order.
  void Replace(const Shape& shape, const List& replacements);

 private:
  void CloseHoles() const;
  mutable List items_;  // a null entry is a hole
  mutable std::size_t holes_ = 0;
};

}  // namespace hostsim
