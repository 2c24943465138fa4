#pragma once
// The shapes of a layer or a group, in order, held in a tree of small blocks that counts the
// shapes below each node. Each shape knows its block, so taking it out, putting pieces in its
// place and reading the i-th shape cost the tree's height and the pieces, never the list's length.
// Readers ask for the same shape or the next one over and over, so the last block read is kept
// and a read in it or in the block after it skips the walk down the tree.
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace hostsim {

class Shape;

// A block holds shapes, an inner node blocks or inner nodes; blocks are chained in order.
struct OrderNode {
  explicit OrderNode(bool block) : isBlock(block) {}

  const bool isBlock;
  OrderNode* parent = nullptr;
  std::size_t count = 0;  // shapes in this node and below it
  std::vector<std::shared_ptr<Shape>> shapes;
  std::vector<std::unique_ptr<OrderNode>> children;
  OrderNode* previous = nullptr;
  OrderNode* next = nullptr;

  std::size_t Entries() const { return isBlock ? shapes.size() : children.size(); }
};

class ShapeOrder {
 public:
  using List = std::vector<std::shared_ptr<Shape>>;
  using value_type = List::value_type;

  // Walks the blocks from the first shape to the last.
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = ShapeOrder::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    const_iterator() = default;
    reference operator*() const;
    pointer operator->() const { return &**this; }
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++*this;
      return was;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.block_ == b.block_ && a.index_ == b.index_;
    }

   private:
    friend class ShapeOrder;
    const_iterator(const OrderNode* block, std::size_t index) : block_(block), index_(index) {}
    const OrderNode* block_ = nullptr;  // null at the end
    std::size_t index_ = 0;
  };

  ShapeOrder();
  ~ShapeOrder();
  ShapeOrder(const ShapeOrder&) = delete;
  ShapeOrder& operator=(const ShapeOrder&) = delete;
  ShapeOrder& operator=(List shapes);

  // The shapes in order, as a list of their own.
  List items() const { return List(begin(), end()); }

  std::size_t size() const { return root_ ? root_->count : 0; }
  bool empty() const { return size() == 0; }
  const_iterator begin() const;
  const_iterator end() const { return {}; }
  // A read in the kept block is inline: readers ask for one shape many times over.
  const value_type& operator[](std::size_t i) const {
    if (i - seenFirst_ < seenCount_) return seenShapes_[i - seenFirst_];  // below the block wraps past it
    return Find(i);
  }
  // Shape i, or null past the end. A read in the kept block needs no check against the size.
  const value_type* Seek(std::size_t i) const {
    if (i - seenFirst_ < seenCount_) return &seenShapes_[i - seenFirst_];
    return i < size() ? &Find(i) : nullptr;
  }
  const value_type& front() const { return (*this)[0]; }
  const value_type& back() const { return (*this)[size() - 1]; }

  void push_back(std::shared_ptr<Shape> shape);
  void clear();
  // The shape, which must be on this list, leaves it.
  void Remove(const Shape& shape);
  // `replacements` take the place of the shape, which must be on this list, in their order.
  void Replace(const Shape& shape, const List& replacements);

 private:
  // Reads shape i from the block after the kept one or from the tree, and keeps its block.
  const value_type& Find(std::size_t i) const;
  void Split(OrderNode* node);
  void Unlink(OrderNode* node);
  // Every edit moves shapes between blocks or shifts their indices: the kept block goes.
  void Forget() {
    seen_ = nullptr;
    seenCount_ = 0;
  }
  void Keep(const OrderNode* block, std::size_t first) const;
  std::unique_ptr<OrderNode> root_;  // none while the list is empty
  OrderNode* first_ = nullptr;       // the first and last blocks
  OrderNode* last_ = nullptr;
  mutable const OrderNode* seen_ = nullptr;  // the block of the last read, or none
  mutable std::size_t seenFirst_ = 0;         // the index of its first shape
  // Its shapes and their count (0 for none), so that a read in it is one comparison.
  mutable const value_type* seenShapes_ = nullptr;
  mutable std::size_t seenCount_ = 0;
};

}  // namespace hostsim
