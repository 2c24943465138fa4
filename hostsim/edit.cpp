#include "hostsim/edit.h"

#include <algorithm>
#include <bit>
#include <iterator>

namespace hostsim {

namespace {
void Detach(Shape& shape) { Siblings(shape).Remove(shape); }

// Puts `replacements` where `original` is and takes the original out.
void ReplaceInPlace(const std::shared_ptr<Shape>& original, const ShapeList& replacements) {
  for (const auto& r : replacements) {
    r->SetLayer(original->layer);
    r->group = original->group;
  }
  Siblings(*original).Replace(*original, replacements);
}

bool Alive(const std::shared_ptr<Shape>& s) { return s && !s->deleted; }

// The live shapes, each once, in their first order. The shapes seen are kept in one table by
// their ids, which run in sequence, instead of a block each: a combine may take a whole layer.
ShapeList LiveOnce(const ShapeList& shapes) {
  const std::size_t mask = std::bit_ceil(2 * shapes.size() + 1) - 1;
  std::vector<const Shape*> seen(mask + 1, nullptr);
  ShapeList live;
  live.reserve(shapes.size());
  for (const auto& s : shapes) {
    if (!Alive(s)) continue;
    std::size_t at = s->id & mask;
    while (seen[at] && seen[at] != s.get()) at = (at + 1) & mask;
    if (seen[at]) continue;
    seen[at] = s.get();
    live.push_back(s);
  }
  return live;
}

}  // namespace

ShapeOrder& Siblings(Shape& shape) { return shape.group ? shape.group->EditMembers() : shape.layer->shapes; }

void DeleteShape(Application& app, const std::shared_ptr<Shape>& shape) {
  if (!Alive(shape)) return;
  const std::shared_ptr<Shape> keep = shape;
  Detach(*keep);
  if (keep->MarkDeleted()) app.LeaveSelection(*keep);
}

void DeleteShapes(Application& app, const ShapeList& shapes) {
  for (const auto& shape : shapes) DeleteShape(app, shape);
}

void DeleteLayer(Application& app, const std::shared_ptr<Layer>& layer) {
  if (layer->deleted) return;
  Page& page = *layer->page;
  const auto index = page.IndexOf(layer.get());
  for (auto& s : layer->shapes)
    if (s->MarkDeleted()) app.LeaveSelection(*s);
  layer->deleted = true;
  page.layers.erase(page.layers.begin() + index);
  if (page.layers.empty())
    page.activeLayer = nullptr;
  else
    page.activeLayer = page.layers[static_cast<std::size_t>(index > 0 ? index - 1 : 0)];
}

std::shared_ptr<Shape> Combine(Application& app, const ShapeList& inputs) {
  const ShapeList live = LiveOnce(inputs);
  if (live.empty()) return nullptr;
  // Every input goes with the combine, so a curve's sub-paths move into the result instead of
  // being copied. They stand empty in their places until everything that may run out of memory is
  // done and every input (a group holding one of them too) has been read: a failure leaves every
  // input whole. Each input is visited once to read it and once to take it out, not once a step:
  // the inputs of a long row outgrow the cache.
  std::vector<SubPath> paths;
  paths.reserve(live.size());  // exact when every input brings one sub-path, as pieces do
  std::vector<std::size_t> firstPath(live.size());
  for (std::size_t i = live.size(); i-- > 0;) {
    const Shape& s = *live[i];
    firstPath[i] = paths.size();
    if (s.kind == ShapeKind::Curve) {
      paths.resize(paths.size() + s.curve.subPaths().size());
      continue;
    }
    auto part = s.AsSubPaths();
    paths.insert(paths.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  auto result = Shape::FromCurve(Curve(std::move(paths)));
  result->outline = live.front()->outline;
  result->fill = live.front()->fill;
  ReplaceInPlace(live.front(), {result});
  Devector<SubPath>& merged = result->curve.EditSubPaths();
  for (std::size_t i = 0; i < live.size(); ++i) {
    Shape& s = *live[i];
    if (s.kind == ShapeKind::Curve) {
      Devector<SubPath>& own = s.curve.EditSubPaths();
      std::move(own.begin(), own.end(), merged.begin() + static_cast<std::ptrdiff_t>(firstPath[i]));
      s.curve = Curve();
    }
    if (s.deleted) continue;  // a member of an input before it
    if (i > 0) Detach(s);     // the first input's place went to the result
    if (s.MarkDeleted()) app.LeaveSelection(s);
  }
  return result;
}

ShapeList BreakApart(Application& app, const std::shared_ptr<Shape>& shape) {
  if (Alive(shape) && shape->kind == ShapeKind::Table) {
    ShapeList pieces = shape->members().items();
    ReplaceInPlace(shape, pieces);
    shape->EditMembers().clear();
    shape->deleted = true;
    app.RemoveFromSelection(shape.get());
    return pieces;
  }
  if (!Alive(shape) || shape->kind != ShapeKind::Curve || shape->curve.subPaths().size() < 2) return {shape};
  ShapeList pieces;
  for (const auto& path : shape->curve.subPaths()) {
    auto piece = Shape::FromCurve(Curve({path}));
    piece->outline = shape->outline;
    piece->fill = shape->fill;
    pieces.push_back(piece);
  }
  ReplaceInPlace(shape, pieces);
  if (shape->MarkDeleted()) app.LeaveSelection(*shape);
  return pieces;
}

ShapeList Ungroup(Application& app, const std::shared_ptr<Shape>& group) {
  if (!Alive(group) || group->kind != ShapeKind::Group) return {group};
  ShapeList members = group->members().items();
  ReplaceInPlace(group, members);
  group->EditMembers().clear();
  group->deleted = true;
  app.RemoveFromSelection(group.get());
  return members;
}

ShapeList UngroupAll(Application& app, const ShapeList& shapes) {
  ShapeList result;
  for (const auto& s : shapes) {
    if (!Alive(s)) continue;
    if (s->kind != ShapeKind::Group) {
      result.push_back(s);
      continue;
    }
    for (const auto& piece : UngroupAll(app, Ungroup(app, s))) result.push_back(piece);
  }
  return result;
}

std::shared_ptr<Shape> GroupShapes(const ShapeList& shapes) {
  const ShapeList live = LiveOnce(shapes);
  if (live.empty()) return nullptr;
  auto group = Shape::Group({});
  ReplaceInPlace(live.front(), {group});
  for (std::size_t i = 1; i < live.size(); ++i) Detach(*live[i]);
  group->EditMembers() = live;
  for (const auto& m : group->members()) {
    m->group = group.get();
    m->SetLayer(group->layer);
  }
  return group;
}

}  // namespace hostsim
