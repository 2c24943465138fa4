/*
 * Keeps the counted block tree behind ShapeOrder. Blocks hold shapes and are chained by previous
 * and next; inner nodes hold children; each node's count is the number of shapes below it. An edit
 * starts at the shape's own `block`, moves its counts up to the root with AddCount, then splits
 * nodes grown too large or unlinks emptied ones. Edits first call Forget, because they leave the
 * kept block and its cached pointers stale; Find descends by counts and keeps the block it lands
 * in.
 */
#include "hostsim/shape_order.h"

#include <iterator>

#include "hostsim/shape.h"

namespace hostsim {

namespace {

// Small enough that a scan of one node costs little, large enough that the tree stays low.
constexpr std::size_t kMaxEntries = 64;

// Every ancestor changes by the same amount, so each count stays the sum of its subtree.
void AddCount(OrderNode* node, std::size_t added, std::size_t taken) {
  for (; node; node = node->parent) node->count = node->count + added - taken;
}

// No end check: the shape must be in the block. The scan is bounded by kMaxEntries.
std::size_t IndexIn(const OrderNode& block, const Shape& shape) {
  std::size_t i = 0;
  while (block.shapes[i].get() != &shape) ++i;
  return i;
}

std::size_t ChildIndex(const OrderNode& parent, const OrderNode* child) {
  std::size_t i = 0;
  while (parent.children[i].get() != child) ++i;
  return i;
}

// The entries of `node` from `from` on, moved into a new node of its kind that follows it.
std::unique_ptr<OrderNode> TakeTail(OrderNode& node, std::size_t from) {
  // The new node matches the node's kind, so a block's tail is a block and an inner node's tail an
  // inner node.
  auto tail = std::make_unique<OrderNode>(node.isBlock);
  if (node.isBlock) {
    tail->shapes.assign(std::make_move_iterator(node.shapes.begin() + static_cast<std::ptrdiff_t>(from)),
                        std::make_move_iterator(node.shapes.end()));
    node.shapes.resize(from);
    // Moved shapes must point at their new block, or a later Remove or Replace would search the
    // wrong block.
    for (const auto& s : tail->shapes) s->block = tail.get();
    tail->count = tail->shapes.size();
    // The tail is spliced into the block chain directly after the node.
    tail->previous = &node;
    tail->next = node.next;
    if (node.next) node.next->previous = tail.get();
    node.next = tail.get();
  } else {
    tail->children.assign(std::make_move_iterator(node.children.begin() + static_cast<std::ptrdiff_t>(from)),
                          std::make_move_iterator(node.children.end()));
    node.children.resize(from);
    for (const auto& c : tail->children) {
      c->parent = tail.get();
      // An inner tail's count is the sum of the children it takes over.
      tail->count += c->count;
    }
  }
  // Ancestors keep their counts, since the shapes stay under the same parent.
  node.count -= tail->count;
  return tail;
}

}  // namespace

const ShapeOrder::value_type& ShapeOrder::const_iterator::operator*() const { return block_->shapes[index_]; }

ShapeOrder::const_iterator& ShapeOrder::const_iterator::operator++() {
  // Past a block's last shape the iterator moves to the next block; after the last block it is
  // null, which equals end().
  if (++index_ == block_->shapes.size()) {
    block_ = block_->next;
    index_ = 0;
  }
  return *this;
}

ShapeOrder::ShapeOrder() = default;
ShapeOrder::~ShapeOrder() = default;

ShapeOrder& ShapeOrder::operator=(List shapes) {
  clear();
  for (auto& s : shapes) push_back(std::move(s));
  return *this;
}

ShapeOrder::const_iterator ShapeOrder::begin() const {
  // An empty list has no first block, so begin equals end.
  return root_ ? const_iterator(first_, 0) : end();
}

const ShapeOrder::value_type& ShapeOrder::Find(std::size_t i) const {
  if (seen_) {
    const std::size_t next = seenFirst_ + seen_->shapes.size();
    // A read just past the kept block, such as stepping forward, skips the descent. For example, a
    // kept block at 64 holding 64 shapes puts `next` at 128, so reading 130 takes index 2 of the
    // following block.
    if (seen_->next && i >= next && i - next < seen_->next->shapes.size()) {
      Keep(seen_->next, next);
      return seen_->shapes[i - next];
    }
  }
  const OrderNode* node = root_.get();
  std::size_t first = 0;
  while (!node->isBlock) {
    for (const auto& child : node->children) {
      // Unsigned subtraction: the child holding i is the first whose count exceeds i minus the
      // shapes before it.
      if (i - first < child->count) {
        node = child.get();
        break;
      }
      first += child->count;
    }
  }
  Keep(node, first);
  return node->shapes[i - first];
}

void ShapeOrder::Keep(const OrderNode* block, std::size_t first) const {
  seen_ = block;
  seenFirst_ = first;
  // Caching the data pointer and size lets operator[] answer with one comparison until the next
  // edit.
  seenShapes_ = block->shapes.data();
  seenCount_ = block->shapes.size();
}

void ShapeOrder::push_back(std::shared_ptr<Shape> shape) {
  Forget();
  if (!root_) {
    root_ = std::make_unique<OrderNode>(true);
    first_ = last_ = root_.get();
  }
  // Appends always go to the last block; Split may then make a new tail the last block.
  shape->block = last_;
  last_->shapes.push_back(std::move(shape));
  AddCount(last_, 1, 0);
  Split(last_);
}

void ShapeOrder::clear() {
  Forget();
  root_.reset();
  first_ = last_ = nullptr;
}

void ShapeOrder::Remove(const Shape& shape) {
  Forget();
  OrderNode* block = shape.block;
  const std::size_t i = IndexIn(*block, shape);
  // The entry may be what the caller holds the shape by: it goes last.
  const std::shared_ptr<Shape> taken = std::move(block->shapes[i]);
  block->shapes.erase(block->shapes.begin() + static_cast<std::ptrdiff_t>(i));
  taken->block = nullptr;
  AddCount(block, 0, 1);
  Unlink(block);
}

void ShapeOrder::Replace(const Shape& shape, const List& replacements) {
  if (replacements.empty()) {
    Remove(shape);
    return;
  }
  Forget();
  OrderNode* block = shape.block;
  const auto at = block->shapes.begin() + static_cast<std::ptrdiff_t>(IndexIn(*block, shape));
  const std::shared_ptr<Shape> taken = std::move(*at);
  *at = replacements.front();
  block->shapes.insert(at + 1, replacements.begin() + 1, replacements.end());
  taken->block = nullptr;
  for (const auto& r : replacements) r->block = block;
  // The count grows by one less than the number of replacements.
  AddCount(block, replacements.size(), 1);
  Split(block);
}

// A node grown past the limit is cut into even parts of at most the limit, which join its parent;
// a parent grown past it in turn is cut the same way, up to a new root.
void ShapeOrder::Split(OrderNode* node) {
  while (node->Entries() > kMaxEntries) {
    if (!node->parent) {
      auto top = std::make_unique<OrderNode>(false);
      // The new root covers exactly the old root's shapes, so its count is taken as it is.
      top->count = node->count;
      node->parent = top.get();
      top->children.push_back(std::move(root_));
      root_ = std::move(top);
    }
    OrderNode* parent = node->parent;
    const std::size_t entries = node->Entries();
    // With 65 entries this gives two parts: the cut falls at 65 / 2 = 32, leaving 32 entries in
    // the node and 33 in the tail. Cuts run from the last one down, so earlier cut indices stay
    // valid.
    const std::size_t parts = (entries + kMaxEntries - 1) / kMaxEntries;
    std::vector<std::unique_ptr<OrderNode>> tails(parts - 1);
    for (std::size_t k = parts - 1; k >= 1; --k) {
      tails[k - 1] = TakeTail(*node, k * entries / parts);
      tails[k - 1]->parent = parent;
    }
    // Only the final tail can become the last block.
    if (node == last_) last_ = tails.back().get();
    const auto after = parent->children.begin() + static_cast<std::ptrdiff_t>(ChildIndex(*parent, node)) + 1;
    parent->children.insert(after, std::make_move_iterator(tails.begin()), std::make_move_iterator(tails.end()));
    // The parent gained children and may now be too large itself.
    node = parent;
  }
}

// An emptied block leaves the tree, and so does each inner node it leaves empty, the root too.
void ShapeOrder::Unlink(OrderNode* node) {
  // The root is never erased as a child. If it ends up empty, clear() drops the whole tree.
  while (node->parent && node->Entries() == 0) {
    if (node->isBlock) {
      if (node->previous) node->previous->next = node->next;
      if (node->next) node->next->previous = node->previous;
      if (first_ == node) first_ = node->next;
      if (last_ == node) last_ = node->previous;
    }
    OrderNode* parent = node->parent;
    parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(ChildIndex(*parent, node)));
    node = parent;
  }
  if (node->Entries() == 0) clear();
}

}  // namespace hostsim
