#pragma once
// Changes that remove shapes or replace them by others. Results take the place of their inputs in
// the layer's (or group's) order; removed shapes leave the selection; no result is selected.
#include <memory>
#include <vector>

#include "hostsim/application.h"

namespace hostsim {

using ShapeList = std::vector<std::shared_ptr<Shape>>;

// The list that holds the shape: its group's members or its layer's shapes.
ShapeOrder& Siblings(Shape& shape);

void DeleteShape(Application& app, const std::shared_ptr<Shape>& shape);
// Each in turn, the selection left once at the end.
void DeleteShapes(Application& app, const ShapeList& shapes);
// With its shapes; the layer before it becomes active, else the one after it, else none.
void DeleteLayer(Application& app, const std::shared_ptr<Layer>& layer);
// One curve holding the inputs' sub-paths, the last input's first; outline and fill of the first
// input, at its place. Null when no input is left.
std::shared_ptr<Shape> Combine(Application& app, const ShapeList& inputs);
// A curve of k > 1 sub-paths becomes k curves, in sub-path order; a table its pieces; other shapes
// come back as they are.
ShapeList BreakApart(Application& app, const std::shared_ptr<Shape>& shape);
// The group's members take its place; a shape that is no group comes back as it is.
ShapeList Ungroup(Application& app, const std::shared_ptr<Shape>& group);
// Every group dissolved, recursively; the resulting shapes in order.
ShapeList UngroupAll(Application& app, const ShapeList& shapes);
// A group of the shapes at the first one's place; the members keep their identity.
std::shared_ptr<Shape> GroupShapes(const ShapeList& shapes);

}  // namespace hostsim
