// Documents, their PDF settings, pages, layers.
#include <algorithm>

#include "hostsim/handle_base.h"
#include "hostsim/handles.h"
#include "hostsim/pdf_publish.h"
#include "platform/machine.h"

namespace hostsim {

namespace {

// Wraps a shared Document as the host's document object. Each method hands its name, a lambda and
// any trailing arguments to Get or Run. Alive reports the handle dead once the document's closed
// flag is set.
class DocumentHandle : public ComHandle<HostDocument> {
 public:
  DocumentHandle(const AppPtr& app, std::shared_ptr<Document> document)
      : ComHandle(app), document_(std::move(document)) {}

  HRESULT raw_GetActivePage(HostPage** place) override {
    return Get("HostDocument.GetActivePage", place, [=, this](auto* result) {
      // With no active page nothing is assigned to the result, yet the call still returns S_OK.
      if (document_->activePage) *result = NewPage(appPtr(), document_->activePage);
      return S_OK;
    });
  }
  // Each call builds a fresh PdfSettingsHandle over the same Document, so values set through any
  // of them land in one shared option map.
  HRESULT raw_GetPdfSettings(HostPdfSettings** place) override {
    return Get("HostDocument.GetPdfSettings", place, [=, this](auto* result) {
      *result = NewPdfSettings(appPtr(), document_);
      return S_OK;
    });
  }
  HRESULT raw_PublishToPdf(BSTR path) override {
    return Run("HostDocument.PublishToPdf", [=, this] {
      // The BSTR is kept in its Windows form because that form, not the native path, is what
      // publishedPdfs records.
      const std::u16string windowsPath(BstrText(path));
      const auto file = machine::ToNative(windowsPath);
      // An empty path is rejected even if ToNative produced a value, so an empty string can never
      // reach WriteDocumentPdf.
      if (windowsPath.empty() || !file) return ReportFailure(E_INVALIDARG, "not a path on this machine");
      try {
        WriteDocumentPdf(*document_, *file);
      } catch (const PdfPublishError& e) {
        return ReportFailure(E_FAIL, e.what());
      }
      // This runs only after the write succeeded, so publishedPdfs lists only documents that were
      // actually published, in call order.
      app().publishedPdfs.push_back({document_->id, windowsPath});
      return S_OK;
    }, path);
  }
  HRESULT raw_SetUnit(LONG unit) override {
    return Run("HostDocument.SetUnit", [=, this] {
      // The unit is stored as given, with no range check.
      document_->unit = unit;
      return S_OK;
    }, unit);
  }
  HRESULT raw_SetOriginX(double x) override {
    return Run("HostDocument.SetOriginX", [=, this] {
      document_->originX = x;
      return S_OK;
    }, x);
  }
  HRESULT raw_SetOriginY(double y) override {
    return Run("HostDocument.SetOriginY", [=, this] {
      document_->originY = y;
      return S_OK;
    }, y);
  }
  HRESULT raw_Close() override {
    return Run("HostDocument.Close", [=, this] {
      // Alive here and in PdfSettingsHandle both read document_->closed, so handles to the same
      // document share its closed state.
      app().CloseDocument(document_);
      return S_OK;
    });
  }
  // Range, image type, anti-aliasing, the flags, compression and the two options are the host's
  // own: recorded in the call log, the TIFF is always 8-bit RGB.
  HRESULT raw_ExportBitmap(BSTR path, LONG filter, LONG range, LONG imageType, LONG width, LONG height,
                           LONG resolutionX, LONG resolutionY, LONG antiAliasing, VARIANT_BOOL dithered,
                           VARIANT_BOOL transparent, VARIANT_BOOL colorProfile, VARIANT_BOOL layers, LONG compression,
                           IDispatch* paletteOptions, IDispatch* area, HostExportFilter** place) override {
    return Get("HostDocument.ExportBitmap", place, [=, this](auto* result) {
      // Only path, filter, width, height and resolutionX reach StartExport; resolutionY and every
      // later argument go to the call log only. StartExport checks the filter, sizes and path,
      // then takes the current selection.
      return StartExport(appPtr(), path, filter, width, height, resolutionX, result);
    }, path, filter, range, imageType, width, height, resolutionX, resolutionY, antiAliasing, dithered, transparent,
       colorProfile, layers, compression, paletteOptions, area);
  }

 private:
  bool Alive() const override { return !document_->closed; }
  std::shared_ptr<Document> document_;
};

// The document's own settings: every fetched object writes into the document.
class PdfSettingsHandle : public ComHandle<HostPdfSettings> {
 public:
  PdfSettingsHandle(const AppPtr& app, std::shared_ptr<Document> document)
      : ComHandle(app), document_(std::move(document)) {}

// Pasting 1 before the two-digit number and subtracting 100 yields the plain option number, e.g.
// 1##09 - 100 = 109 - 100 = 9, since a bare 09 would not be a valid octal literal. The macro
// declares no setters for options 29 and 53.
#define TAVRO_PDF_OPTION(number, Type)                                                      \
  HRESULT raw_SetPdfOption##number(Type value) override {                                   \
    return Run("HostPdfSettings.SetPdfOption" #number, [=, this] { return Put(1##number - 100, value); }, value); \
  }
  // The declared Type chooses the Put overload: LONG options are stored as numbers, BSTR options
  // as UTF-16 strings.
  TAVRO_PDF_OPTION(01, LONG)
  TAVRO_PDF_OPTION(02, BSTR)
  TAVRO_PDF_OPTION(03, BSTR)
  TAVRO_PDF_OPTION(04, BSTR)
  TAVRO_PDF_OPTION(05, BSTR)
  TAVRO_PDF_OPTION(06, LONG)
  TAVRO_PDF_OPTION(07, LONG)
  TAVRO_PDF_OPTION(08, LONG)
  TAVRO_PDF_OPTION(09, LONG)
  TAVRO_PDF_OPTION(10, LONG)
  TAVRO_PDF_OPTION(11, LONG)
  TAVRO_PDF_OPTION(12, LONG)
  TAVRO_PDF_OPTION(13, LONG)
  TAVRO_PDF_OPTION(14, LONG)
  TAVRO_PDF_OPTION(15, LONG)
  TAVRO_PDF_OPTION(16, LONG)
  TAVRO_PDF_OPTION(17, LONG)
  TAVRO_PDF_OPTION(18, LONG)
  TAVRO_PDF_OPTION(19, LONG)
  TAVRO_PDF_OPTION(20, LONG)
  TAVRO_PDF_OPTION(21, LONG)
  TAVRO_PDF_OPTION(22, LONG)
  TAVRO_PDF_OPTION(23, LONG)
  TAVRO_PDF_OPTION(24, LONG)
  TAVRO_PDF_OPTION(25, LONG)
  TAVRO_PDF_OPTION(26, LONG)
  TAVRO_PDF_OPTION(27, LONG)
  TAVRO_PDF_OPTION(28, LONG)
  TAVRO_PDF_OPTION(30, LONG)
  TAVRO_PDF_OPTION(31, LONG)
  TAVRO_PDF_OPTION(32, LONG)
  TAVRO_PDF_OPTION(33, LONG)
  TAVRO_PDF_OPTION(34, LONG)
  TAVRO_PDF_OPTION(35, LONG)
  TAVRO_PDF_OPTION(36, LONG)
  TAVRO_PDF_OPTION(37, LONG)
  TAVRO_PDF_OPTION(38, LONG)
  TAVRO_PDF_OPTION(39, LONG)
  TAVRO_PDF_OPTION(40, LONG)
  TAVRO_PDF_OPTION(41, LONG)
  TAVRO_PDF_OPTION(42, LONG)
  TAVRO_PDF_OPTION(43, LONG)
  TAVRO_PDF_OPTION(44, BSTR)
  TAVRO_PDF_OPTION(45, LONG)
  TAVRO_PDF_OPTION(46, LONG)
  TAVRO_PDF_OPTION(47, LONG)
  TAVRO_PDF_OPTION(48, LONG)
  TAVRO_PDF_OPTION(49, LONG)
  TAVRO_PDF_OPTION(50, LONG)
  TAVRO_PDF_OPTION(51, BSTR)
  TAVRO_PDF_OPTION(52, BSTR)
  TAVRO_PDF_OPTION(54, LONG)
  TAVRO_PDF_OPTION(55, LONG)
  TAVRO_PDF_OPTION(56, LONG)
#undef TAVRO_PDF_OPTION

 private:
  // Both overloads funnel into Store, so LONG and string values share one map keyed by option
  // number.
  HRESULT Put(int option, LONG value) { return Store(option, value); }
  HRESULT Put(int option, BSTR value) { return Store(option, std::u16string(BstrText(value))); }
  // The map keeps only the latest value per option, but the order list grows on every call. For
  // example, setting option 3 twice and then option 1 leaves two map entries and the order list
  // [3, 3, 1].
  HRESULT Store(int option, PdfOptionValue value) {
    document_->pdfOptions[option] = std::move(value);
    document_->pdfOptionOrder.push_back(option);
    return S_OK;
  }
  bool Alive() const override { return !document_->closed; }
  std::shared_ptr<Document> document_;
};

// Host page object over a shared Page; it goes dead once the page is flagged deleted.
class PageHandle : public ComHandle<HostPage> {
 public:
  PageHandle(const AppPtr& app, std::shared_ptr<Page> page) : ComHandle(app), page_(std::move(page)) {}

  HRESULT raw_GetLayers(HostLayers** place) override {
    return Get("HostPage.GetLayers", place, [=, this](auto* result) {
      *result = NewLayers(appPtr(), page_);
      return S_OK;
    });
  }
  HRESULT raw_GetActiveLayer(HostLayer** place) override {
    return Get("HostPage.GetActiveLayer", place, [=, this](auto* result) {
      // A page with no active layer leaves the result unassigned and still returns S_OK.
      if (page_->activeLayer) *result = NewLayer(appPtr(), page_->activeLayer);
      return S_OK;
    });
  }
  // The name is converted to a UTF-16 string before AddLayer, and the new layer is returned
  // wrapped in a fresh handle.
  HRESULT raw_CreateLayer(BSTR name, HostLayer** place) override {
    return Get("HostPage.CreateLayer", place, [=, this](auto* result) {
      *result = NewLayer(appPtr(), page_->AddLayer(std::u16string(BstrText(name))));
      return S_OK;
    }, name);
  }
  HRESULT raw_GetSize(double* width, double* height) override {
    // The two out-pointers are checked here because Get guards only a single result, and Run takes
    // none.
    if (!width || !height) return ReportFailure(E_POINTER, "HostPage.GetSize: no place for the result");
    *width = *height = 0;
    return Run("HostPage.GetSize", [=, this] {
      *width = page_->width;
      *height = page_->height;
      return S_OK;
    });
  }
  HRESULT raw_GetHeight(double* place) override {
    return Get("HostPage.GetHeight", place, [=, this](auto* result) {
      *result = page_->height;
      return S_OK;
    });
  }

 private:
  bool Alive() const override { return !page_->deleted; }
  std::shared_ptr<Page> page_;
};

// Reads the page's layer list at each call rather than keeping a snapshot, so counts and lookups
// reflect later additions and deletions.
class LayersHandle : public ComHandle<HostLayers> {
 public:
  LayersHandle(const AppPtr& app, std::shared_ptr<Page> page) : ComHandle(app), page_(std::move(page)) {}

  HRESULT raw_FindLayer(BSTR name, HostLayer** place) override {
    return Get("HostLayers.FindLayer", place, [=, this](auto* result) {
      // When FindLayer finds no match, nothing is assigned and S_OK is returned.
      if (auto layer = page_->FindLayer(BstrText(name))) *result = NewLayer(appPtr(), layer);
      return S_OK;
    }, name);
  }
  HRESULT raw_GetCount(LONG* place) override {
    return Get("HostLayers.GetCount", place, [=, this](auto* result) {
      *result = static_cast<LONG>(page_->layers.size());
      return S_OK;
    });
  }
  HRESULT raw_GetFirstLayer(HostLayer** place) override {
    return Get("HostLayers.GetFirstLayer", place, [=, this](auto* result) {
      // An empty page leaves the result unassigned.
      if (!page_->layers.empty()) *result = NewLayer(appPtr(), page_->layers.front());
      return S_OK;
    });
  }

 private:
  bool Alive() const override { return !page_->deleted; }
  std::shared_ptr<Page> page_;
};

// Host layer object. Shape creation maps every coordinate through ToPage and then through Place,
// which appends the shape, selects it and wraps it.
class LayerHandle : public ComHandle<HostLayer> {
 public:
  LayerHandle(const AppPtr& app, std::shared_ptr<Layer> layer) : ComHandle(app), layer_(std::move(layer)) {}

  HRESULT raw_Activate() override {
    return Run("HostLayer.Activate", [=, this] {
      // This stores the layer's own shared_ptr as its page's active layer, so later GetActiveLayer
      // calls return this same layer.
      layer_->page->activeLayer = layer_;
      return S_OK;
    });
  }
  HRESULT raw_GetName(BSTR* place) override {
    return Get("HostLayer.GetName", place, [=, this](auto* result) {
      *result = NewBstr(layer_->name);
      return S_OK;
    });
  }
  HRESULT raw_GetNextLayer(LONG mode, HostLayer** place) override {
    return Get("HostLayer.GetNextLayer", place, [=, this](auto* result) {
      const auto& layers = layer_->page->layers;
      // mode is only logged. The next layer is simply the following list entry: for a layer at
      // index 0 of three it is layers[1], while the last layer (index 2, next 3) yields no result.
      const auto next = static_cast<std::size_t>(layer_->page->IndexOf(layer_.get()) + 1);
      if (next < layers.size()) *result = NewLayer(appPtr(), layers[next]);
      return S_OK;
    }, mode);
  }
  HRESULT raw_GetPrintable(VARIANT_BOOL* place) override {
    return Get("HostLayer.GetPrintable", place, [=, this](auto* result) {
      *result = layer_->printable ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
  }
  HRESULT raw_SetPrintable(VARIANT_BOOL printable) override {
    return Run("HostLayer.SetPrintable", [=, this] {
      // Any nonzero VARIANT_BOOL counts as true, not only VARIANT_TRUE.
      layer_->printable = printable != 0;
      return S_OK;
    }, printable);
  }
  HRESULT raw_SetEditable(VARIANT_BOOL editable) override {
    return Run("HostLayer.SetEditable", [=, this] {
      layer_->editable = editable != 0;
      return S_OK;
    }, editable);
  }
  HRESULT raw_Delete() override {
    return Run("HostLayer.Delete", [=, this] {
      DeleteLayer(app(), layer_);
      return S_OK;
    });
  }
  HRESULT raw_GetShapes(HostShapes** place) override {
    return Get("HostLayer.GetShapes", place, [=, this](auto* result) {
      *result = NewLayerShapes(appPtr(), layer_);
      return S_OK;
    });
  }
  HRESULT raw_ImportFile(BSTR path, LONG filter, HostImportOptions* options, HostImportFilter** place) override {
    // options is only logged; StartImport checks the filter and path, and the picture is read
    // later in FinishImport.
    return Get("HostLayer.ImportFile", place, [=, this](auto* result) { return StartImport(appPtr(), layer_, path, filter, result); },
               path, filter, options);
  }

  // Read by LayerOfHandle, which reaches a HostLayer's Layer through dynamic_cast.
  const std::shared_ptr<Layer>& layer() const { return layer_; }
  HRESULT raw_CreateLineSegment(double x1, double y1, double x2, double y2, HostShape** place) override {
    return Get("HostLayer.CreateLineSegment", place, [=, this](auto* result) {
      return Place(Shape::Line(ToPage(x1, y1), ToPage(x2, y2)), result);
    }, x1, y1, x2, y2);
  }
  HRESULT raw_CreateCurveSegment(double sx, double sy, double c1x, double c1y, double c2x, double c2y, double ex,
                                 double ey, HostShape** place) override {
    return Get("HostLayer.CreateCurveSegment", place, [=, this](auto* result) {
      // The curve holds one subpath made of a single cubic segment, with all four points shifted
      // by the origin offset.
      Curve curve({SubPath::Cubic(ToPage(sx, sy), ToPage(c1x, c1y), ToPage(c2x, c2y), ToPage(ex, ey))});
      return Place(Shape::FromCurve(std::move(curve)), result);
    }, sx, sy, c1x, c1y, c2x, c2y, ex, ey);
  }
  HRESULT raw_CreateCurveShape(HostCurve* curve, HostShape** place) override {
    return Get("HostLayer.CreateCurveShape", place, [=, this](auto* result) {
      auto source = ShapeOfCurve(curve);
      // This accepts only a live curve shape known to ShapeOfCurve; anything else gives
      // E_INVALIDARG and places nothing.
      if (!source || source->deleted || source->kind != ShapeKind::Curve)
        return ReportFailure(E_INVALIDARG, "not a curve of this host");
      // The new shape is built from the source's curve and goes onto this layer; the source shape
      // stays where it is.
      return Place(Shape::FromCurve(source->curve), result);
    }, curve);
  }
  HRESULT raw_CreateRectangle(double left, double top, double right, double bottom, LONG cornerUL, LONG cornerUR,
                              LONG cornerLR, LONG cornerLL, HostShape** place) override {
    // Corner values other than 0 are recorded in the call log only: every rectangle has square corners.
    return Get("HostLayer.CreateRectangle", place, [=, this](auto* result) {
      return Place(Shape::Rectangle(ToPage(left, top), ToPage(right, bottom)), result);
    }, left, top, right, bottom, cornerUL, cornerUR, cornerLR, cornerLL);
  }
  HRESULT raw_CreateEllipse(double cx, double cy, double rx, double ry, double startAngle, double endAngle,
                            VARIANT_BOOL pie, HostShape** place) override {
    return Get("HostLayer.CreateEllipse", place, [=, this](auto* result) {
      // The angles are passed through unchanged, and pie is set after construction on the ellipse
      // data.
      auto shape = Shape::Ellipse(ToPage(cx, cy), rx, ry, startAngle, endAngle);
      shape->ellipse().pie = pie != 0;
      return Place(shape, result);
    }, cx, cy, rx, ry, startAngle, endAngle, pie);
  }
  HRESULT raw_CreateRoundedRectangle(double x, double y, double width, double height, double radiusUL,
                                     double radiusUR, double radiusLR, double radiusLL, HostShape** place) override {
    return Get("HostLayer.CreateRoundedRectangle", place, [=, this](auto* result) {
      // The corners are taken as (x, y + height) and (x + width, y). For example, x=10, y=20,
      // width=30, height=40 gives (10, 60) and (40, 20) before the origin offset.
      auto shape = Shape::Rectangle(ToPage(x, y + height), ToPage(x + width, y));
      // Negative radii round nothing; too large ones are cut to half the shorter edge.
      shape->cornerRadii() = {std::max(radiusUL, 0.0), std::max(radiusUR, 0.0), std::max(radiusLR, 0.0),
                            std::max(radiusLL, 0.0)};
      return Place(shape, result);
    }, x, y, width, height, radiusUL, radiusUR, radiusLR, radiusLL);
  }
  HRESULT raw_CreateText(double x, double y, BSTR text, LONG languageId, LONG textOption, BSTR font, float size,
                         LONG option1, LONG option2, LONG option3, LONG option4, HostShape** place) override {
    return Get("HostLayer.CreateText", place, [=, this](auto* result) {
      // Written as !(size > 0) so that NaN is rejected along with zero and negative sizes.
      if (!(size > 0)) return ReportFailure(E_INVALIDARG, "the text size must be positive");
      auto shape = Shape::Text(ToPage(x, y), std::u16string(BstrText(text)), std::u16string(BstrText(font)), size);
      shape->text().languageId = languageId;
      shape->text().options = {textOption, option1, option2, option3, option4};
      return Place(shape, result);
    }, x, y, text, languageId, textOption, font, size, option1, option2, option3, option4);
  }

 private:
  bool Alive() const override { return !layer_->deleted; }
  // The offset comes from the layer, so every creation method shares the same mapping from host
  // coordinates to page points.
  Point ToPage(double x, double y) const { return Point{x, y} + OriginOffset(*layer_); }
  // A new shape goes to the end of the layer and becomes the sole selection.
  HRESULT Place(std::shared_ptr<Shape> shape, HostShape** result) {
    // The order matters: the shape is on its layer before it is selected and before a handle to it
    // exists.
    layer_->Add(shape);
    app().Select(shape);
    *result = NewShape(appPtr(), shape);
    return S_OK;
  }
  std::shared_ptr<Layer> layer_;
};

}  // namespace

HostDocument* NewDocument(const AppPtr& app, std::shared_ptr<Document> document) {
  return new DocumentHandle(app, std::move(document));
}
HostPdfSettings* NewPdfSettings(const AppPtr& app, std::shared_ptr<Document> document) {
  return new PdfSettingsHandle(app, std::move(document));
}
HostPage* NewPage(const AppPtr& app, std::shared_ptr<Page> page) { return new PageHandle(app, std::move(page)); }
HostLayers* NewLayers(const AppPtr& app, std::shared_ptr<Page> page) {
  return new LayersHandle(app, std::move(page));
}
HostLayer* NewLayer(const AppPtr& app, std::shared_ptr<Layer> layer) {
  return new LayerHandle(app, std::move(layer));
}

std::shared_ptr<Layer> LayerOfHandle(HostLayer* layer) {
  auto* ours = dynamic_cast<LayerHandle*>(layer);
  // Yields null both for HostLayer objects not made by NewLayer and for layers already deleted.
  return ours && !ours->layer()->deleted ? ours->layer() : nullptr;
}

// Recovers the owning shared_ptr for the shape's raw layer pointer by scanning that layer's page.
// It returns null if the layer is no longer in the page's list, and it needs shape.layer and its
// page to be set.
std::shared_ptr<Layer> LayerOf(const Shape& shape) {
  for (const auto& l : shape.layer->page->layers)
    if (l.get() == shape.layer) return l;
  return nullptr;
}

}  // namespace hostsim
