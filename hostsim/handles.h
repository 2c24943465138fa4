#pragma once
// The host objects behind the host/ interfaces: handles onto model entities. Each New* function
// returns a new handle with one reference owned by the caller. Two handles onto one entity reach
// the same entity; once the entity is deleted every call but Release fails with kObjectDeleted.
// Segments, nodes and sub-paths are index handles (shape, position), as the plug-ins fetch them
// anew before each use. Handles onto a shape are given it by reference and take their own count
// on it: a read makes millions of them, and a copy made by each caller would cost one more.
#include <memory>

#include "host/interfaces.h"
#include "hostsim/application.h"
#include "hostsim/area.h"
#include "hostsim/edit.h"

namespace hostsim {

// Host objects point at the application without owning it: it outlives every object it hands
// out, as the host's own application does, and a read then costs no count on it. The application
// handle, which the plug-in holds, owns it.
using AppPtr = Application*;

// The status of every call on a handle whose entity has been deleted (or whose document closed).
constexpr HRESULT kObjectDeleted = static_cast<HRESULT>(0x80040201u);

// What a plug-in is handed.
HostApplicationPtr MakeApplicationHandle(std::shared_ptr<Application> app);

HostDocument* NewDocument(const AppPtr& app, std::shared_ptr<Document> document);
HostWindow* NewWindow(const AppPtr& app, std::shared_ptr<Document> document);
HostDocumentOptions* NewDocumentOptions(const AppPtr& app);
HostPdfSettings* NewPdfSettings(const AppPtr& app, std::shared_ptr<Document> document);
HostPage* NewPage(const AppPtr& app, std::shared_ptr<Page> page);
HostLayers* NewLayers(const AppPtr& app, std::shared_ptr<Page> page);
HostLayer* NewLayer(const AppPtr& app, std::shared_ptr<Layer> layer);

HostShapes* NewLayerShapes(const AppPtr& app, std::shared_ptr<Layer> layer);
HostShapes* NewGroupShapes(const AppPtr& app, std::shared_ptr<Shape> group);
HostShapes* NewSelectionShapes(const AppPtr& app);
HostShapes* NewShapeList(const AppPtr& app, ShapeList shapes);
HostShapeRange* NewRange(const AppPtr& app, ShapeList shapes);
// A snapshot of the selection that shares the selection's list instead of copying it.
HostShapeRange* NewSelectionRange(const AppPtr& app);
HostShape* NewShape(const AppPtr& app, const std::shared_ptr<Shape>& shape);
// The selection as one shape.
HostShape* NewSelectionShape(const AppPtr& app);

HostCurve* NewCurve(const AppPtr& app, const std::shared_ptr<Shape>& shape);
HostSegments* NewSegments(const AppPtr& app, const std::shared_ptr<Shape>& shape);
HostSegment* NewSegment(const AppPtr& app, const std::shared_ptr<Shape>& shape, std::size_t flatSegment);
HostNode* NewNode(const AppPtr& app, const std::shared_ptr<Shape>& shape, std::size_t subPath, std::size_t node);
HostSubPaths* NewSubPaths(const AppPtr& app, const std::shared_ptr<Shape>& shape);
HostSubPath* NewSubPath(const AppPtr& app, const std::shared_ptr<Shape>& shape, std::size_t subPath);

HostOutline* NewOutline(const AppPtr& app, const std::shared_ptr<Shape>& shape);
HostOutlineStyle* NewOutlineStyle(const AppPtr& app, const std::shared_ptr<Shape>& shape);
HostFill* NewFill(const AppPtr& app, const std::shared_ptr<Shape>& shape);
HostColor* NewOutlineColor(const AppPtr& app, const std::shared_ptr<Shape>& shape);
HostColor* NewFillColor(const AppPtr& app, const std::shared_ptr<Shape>& shape);
HostColor* NewFreeColor(const AppPtr& app, Color color);

// A contour whose rings Separate places on the contoured shape's layer.
HostEffect* NewContour(const AppPtr& app, std::shared_ptr<Shape> shape, std::vector<Ring> rings, Color color);
HostBitmap* NewBitmap(const AppPtr& app, std::shared_ptr<Shape> picture);
HostImportOptions* NewImportOptions(const AppPtr& app);
// The selection, rendered as a TIFF at FinishExport; failures reported through ReportFailure.
HRESULT StartExport(const AppPtr& app, BSTR path, LONG filter, LONG width, LONG height, LONG resolution,
                    HostExportFilter** result);
// The TIFF read onto the layer at FinishImport, then the sole selection.
HRESULT StartImport(const AppPtr& app, const std::shared_ptr<Layer>& layer, BSTR path, LONG filter,
                    HostImportFilter** result);

HostCommandBars* NewCommandBars(const AppPtr& app);
HostCommandBar* NewCommandBar(const AppPtr& app, std::shared_ptr<CommandBar> bar);
HostControls* NewControls(const AppPtr& app, std::shared_ptr<CommandBar> bar);
HostControl* NewControl(const AppPtr& app, std::shared_ptr<Control> control);

// The entities behind handles given back as arguments; null for objects that are not ours.
std::shared_ptr<Shape> ShapeOf(HostShape* shape);
std::shared_ptr<Shape> ShapeOfCurve(HostCurve* curve);
std::shared_ptr<Layer> LayerOfHandle(HostLayer* layer);
bool ColorOf(HostColor* color, Color& value);
struct NodeRef {
  std::shared_ptr<Shape> shape;
  std::size_t subPath;
  std::size_t node;
};
bool NodeOf(HostNode* node, NodeRef& ref);
struct DocumentOptionValues {
  LONG documentOption = 0;
  double width = 0;
  double height = 0;
  double resolution = 0;
};
bool DocumentOptionsOf(HostDocumentOptions* options, DocumentOptionValues& values);

// Interface coordinates = page coordinates - this offset (the document's drawing origin).
inline Point OriginOffset(const Layer& layer) { return layer.page->document->OriginOffset(*layer.page); }
inline Point OriginOffset(const Shape& shape) { return OriginOffset(*shape.layer); }
// The shared owner of a shape's layer.
std::shared_ptr<Layer> LayerOf(const Shape& shape);

}  // namespace hostsim
