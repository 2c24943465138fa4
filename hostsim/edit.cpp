#include "hostsim/edit.h"

#include <algorithm>

namespace hostsim {

namespace {
void Detach(Shape& shape) {
  auto& list = Siblings(shape);
  std::erase_if(list, [&](const std::shared_ptr<Shape>& s) { return s.get() == &shape; });
}

// Puts `replacements` where `original` is and takes the original out.
void ReplaceInPlace(const std::shared_ptr<Shape>& original, const ShapeList& replacements) {
  auto& list = Siblings(*original);
  const auto at = std::find(list.begin(), list.end(), original);
  const auto index = at - list.begin();
  for (const auto& r : replacements) {
    r->SetLayer(original->layer);
    r->group = original->group;
  }
  list.erase(at);
  list.insert(list.begin() + index, replacements.begin(), replacements.end());
}

bool Alive(const std::shared_ptr<Shape>& s) { return s && !s->deleted; }
}  // namespace

ShapeList& Siblings(Shape& shape) { return shape.group ? shape.group->members : shape.layer->shapes; }

void DeleteShape(Application& app, const std::shared_ptr<Shape>& shape) {
  if (!Alive(shape)) return;
  Detach(*shape);
  shape->MarkDeleted();
  app.DropDeletedFromSelection();
}

void DeleteLayer(Application& app, const std::shared_ptr<Layer>& layer) {
  if (layer->deleted) return;
  Page& page = *layer->page;
  const auto index = page.IndexOf(layer.get());
  for (auto& s : layer->shapes) s->MarkDeleted();
  layer->deleted = true;
  page.layers.erase(page.layers.begin() + index);
  if (page.layers.empty())
    page.activeLayer = nullptr;
  else
    page.activeLayer = page.layers[static_cast<std::size_t>(index > 0 ? index - 1 : 0)];
  app.DropDeletedFromSelection();
}

std::shared_ptr<Shape> Combine(Application& app, const ShapeList& inputs) {
  ShapeList live;
  for (const auto& s : inputs)
    if (Alive(s) && std::find(live.begin(), live.end(), s) == live.end()) live.push_back(s);
  if (live.empty()) return nullptr;
  std::vector<SubPath> paths;
  for (auto it = live.rbegin(); it != live.rend(); ++it) {
    auto part = (*it)->AsSubPaths();
    paths.insert(paths.end(), part.begin(), part.end());
  }
  auto result = Shape::FromCurve(Curve(std::move(paths)));
  result->outline = live.front()->outline;
  result->fill = live.front()->fill;
  ReplaceInPlace(live.front(), {result});
  live.front()->MarkDeleted();
  for (std::size_t i = 1; i < live.size(); ++i) DeleteShape(app, live[i]);
  app.DropDeletedFromSelection();
  return result;
}

ShapeList BreakApart(Application& app, const std::shared_ptr<Shape>& shape) {
  if (Alive(shape) && shape->kind == ShapeKind::Table) {
    ShapeList pieces = shape->members;
    ReplaceInPlace(shape, pieces);
    shape->members.clear();
    shape->deleted = true;
    app.DropDeletedFromSelection();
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
  shape->MarkDeleted();
  app.DropDeletedFromSelection();
  return pieces;
}

ShapeList Ungroup(Application& app, const std::shared_ptr<Shape>& group) {
  if (!Alive(group) || group->kind != ShapeKind::Group) return {group};
  ShapeList members = group->members;
  ReplaceInPlace(group, members);
  group->members.clear();
  group->deleted = true;
  app.DropDeletedFromSelection();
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
  ShapeList live;
  for (const auto& s : shapes)
    if (Alive(s) && std::find(live.begin(), live.end(), s) == live.end()) live.push_back(s);
  if (live.empty()) return nullptr;
  auto group = Shape::Group({});
  ReplaceInPlace(live.front(), {group});
  for (std::size_t i = 1; i < live.size(); ++i) Detach(*live[i]);
  group->members = live;
  for (auto& m : group->members) {
    m->group = group.get();
    m->SetLayer(group->layer);
  }
  return group;
}

}  // namespace hostsim
