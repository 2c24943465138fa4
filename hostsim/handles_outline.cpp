// The host objects of contours, tracing, bitmap export and import: the effect, the bitmap and its
// trace job, the import options, and the export and import filters.
#include "hostsim/handle_base.h"
#include "hostsim/handles.h"
#include "hostsim/outline_ops.h"
#include "hostsim/page_render.h"
#include "platform/machine.h"

namespace hostsim {

namespace {

// The one filter code that both StartExport and StartImport accept.
constexpr LONG kTiffFilter = 0x304;

// Holds rings and a color supplied when it is made, and turns them into shapes only when Separate
// is called.
class EffectHandle : public ComHandle<HostEffect> {
 public:
  EffectHandle(const AppPtr& app, std::shared_ptr<Shape> shape, std::vector<Ring> rings, Color color)
      : ComHandle(app), shape_(std::move(shape)), rings_(std::move(rings)), color_(color) {}

  HRESULT raw_Separate(HostShapeRange** place) override {
    return Get("HostEffect.Separate", place, [=, this](auto* result) {
      // The flag lets the rings be placed once; a second call fails with E_FAIL instead of adding
      // duplicates.
      if (separated_) return ReportFailure(E_FAIL, "the contour has been separated already");
      separated_ = true;
      *result = NewRange(appPtr(), PlaceRings(rings_, LayerOf(*shape_), color_));
      return S_OK;
    });
  }

 private:
  bool Alive() const override { return !shape_->deleted; }
  std::shared_ptr<Shape> shape_;
  std::vector<Ring> rings_;
  Color color_;
  bool separated_ = false;
};

class TraceHandle : public ComHandle<HostTrace> {
 public:
  TraceHandle(const AppPtr& app, std::shared_ptr<Shape> picture) : ComHandle(app), picture_(std::move(picture)) {}

  // The tracer's settings are recorded in the call log; the trace runs with potrace's defaults.
  HRESULT raw_SetDetail(LONG value) override { return Run("HostTrace.SetDetail", [] { return S_OK; }, value); }
  HRESULT raw_SetSmoothing(LONG value) override {
    return Run("HostTrace.SetSmoothing", [] { return S_OK; }, value);
  }
  HRESULT raw_SetCornerSmoothness(LONG value) override {
    return Run("HostTrace.SetCornerSmoothness", [] { return S_OK; }, value);
  }
  HRESULT raw_SetTraceFlag(VARIANT_BOOL value) override {
    return Run("HostTrace.SetTraceFlag", [] { return S_OK; }, value);
  }
  HRESULT raw_Finish(HostShapeRange** place) override {
    return Get("HostTrace.Finish", place, [=, this](auto* result) {
      *result = NewRange(appPtr(), TracePicture(picture_));
      return S_OK;
    });
  }

 private:
  bool Alive() const override { return !picture_->deleted; }
  std::shared_ptr<Shape> picture_;
};

class BitmapHandle : public ComHandle<HostBitmap> {
 public:
  BitmapHandle(const AppPtr& app, std::shared_ptr<Shape> picture) : ComHandle(app), picture_(std::move(picture)) {}

  HRESULT raw_Trace(LONG type, LONG smoothing, LONG detail, LONG colorCount, LONG colorMode, LONG palette,
                    VARIANT_BOOL keepOriginal, VARIANT_BOOL removeBackground, VARIANT_BOOL removeEntireBackground,
                    HostTrace** place) override {
    // Every trace parameter is only logged; the new TraceHandle shares this picture.
    return Get("HostBitmap.Trace", place, [=, this](auto* result) {
      *result = new TraceHandle(appPtr(), picture_);
      return S_OK;
    }, type, smoothing, detail, colorCount, colorMode, palette, keepOriginal, removeBackground, removeEntireBackground);
  }

 private:
  bool Alive() const override { return !picture_->deleted; }
  std::shared_ptr<Shape> picture_;
};

// The two options are the host's own; they are recorded in the call log only.
class ImportOptionsHandle : public ComHandle<HostImportOptions> {
 public:
  using ComHandle::ComHandle;
  HRESULT raw_SetImportOptionA(LONG value) override {
    return Run("HostImportOptions.SetImportOptionA", [] { return S_OK; }, value);
  }
  HRESULT raw_SetImportOptionB(LONG value) override {
    return Run("HostImportOptions.SetImportOptionB", [] { return S_OK; }, value);
  }
};

HRESULT FileFailure(const std::string& what) { return ReportFailure(E_FAIL, what); }

// Holds the shapes selected when StartExport ran, so later selection changes do not alter what
// gets exported.
class ExportFilterHandle : public ComHandle<HostExportFilter> {
 public:
  ExportFilterHandle(const AppPtr& app, ShapeList shapes, std::int32_t width, std::int32_t height, double dpi,
                     std::filesystem::path file)
      : ComHandle(app), shapes_(std::move(shapes)), width_(width), height_(height), dpi_(dpi), file_(std::move(file)) {}

  // The file is written here, whole or not at all.
  HRESULT raw_FinishExport() override {
    return Run("HostExportFilter.FinishExport", [=, this] {
      // A repeated call after success is a no-op that returns S_OK. Because done_ is set only
      // after a successful write, a failed export can be retried.
      if (done_) return S_OK;
      try {
        ExportShapes(shapes_, width_, height_, dpi_, file_);
      } catch (const RasterFileError& e) {
        return FileFailure(e.what());
      } catch (const PageRenderError& e) {
        return FileFailure(e.what());
      }
      done_ = true;
      // The exportWritten callback is optional and fires once, only after the file exists.
      if (app().exportWritten) app().exportWritten(file_);
      return S_OK;
    });
  }

 private:
  ShapeList shapes_;
  std::int32_t width_, height_;
  double dpi_;
  std::filesystem::path file_;
  bool done_ = false;
};

class ImportFilterHandle : public ComHandle<HostImportFilter> {
 public:
  ImportFilterHandle(const AppPtr& app, std::shared_ptr<Layer> layer, std::filesystem::path file, std::string name)
      : ComHandle(app), layer_(std::move(layer)), file_(std::move(file)), name_(std::move(name)) {}

  HRESULT raw_FinishImport() override {
    return Run("HostImportFilter.FinishImport", [=, this] {
      if (done_) return S_OK;
      // The layer is checked at finish time, since it may have been deleted after StartImport.
      if (layer_->deleted) return ReportFailure(kObjectDeleted, "the layer no longer exists");
      try {
        // The imported picture becomes the selection.
        app().Select(ImportPicture(file_, name_, layer_));
      } catch (const RasterFileError& e) {
        return FileFailure(e.what());
      }
      done_ = true;
      return S_OK;
    });
  }

 private:
  std::shared_ptr<Layer> layer_;
  std::filesystem::path file_;
  std::string name_;
  bool done_ = false;
};

}  // namespace

HostEffect* NewContour(const AppPtr& app, std::shared_ptr<Shape> shape, std::vector<Ring> rings, Color color) {
  return new EffectHandle(app, std::move(shape), std::move(rings), color);
}
HostBitmap* NewBitmap(const AppPtr& app, std::shared_ptr<Shape> picture) {
  return new BitmapHandle(app, std::move(picture));
}
HostImportOptions* NewImportOptions(const AppPtr& app) { return new ImportOptionsHandle(app); }

HRESULT StartExport(const AppPtr& app, BSTR path, LONG filter, LONG width, LONG height, LONG resolution,
                    HostExportFilter** result) {
  // The checks run in a fixed order: filter, then pixel size, then resolution, then path, then
  // selection. For example, width 0 with a bad filter reports the filter error.
  if (filter != kTiffFilter) return ReportFailure(E_INVALIDARG, "only TIFF export (0x304) is simulated");
  if (width <= 0 || height <= 0) return ReportFailure(E_INVALIDARG, "the export's pixel size is empty");
  if (resolution <= 0) return ReportFailure(E_INVALIDARG, "the export's resolution must be positive");
  const auto file = machine::ToNative(BstrText(path));
  if (!file) return ReportFailure(E_INVALIDARG, "the export path is not on the machine");
  ShapeList shapes;
  // Deleted shapes are dropped; if none remain, no handle is created.
  for (const auto& s : app->selection())
    if (!s->deleted) shapes.push_back(s);
  if (shapes.empty()) return ReportFailure(E_FAIL, "nothing is selected to export");
  *result = new ExportFilterHandle(app, std::move(shapes), width, height, resolution, *file);
  return S_OK;
}

HRESULT StartImport(const AppPtr& app, const std::shared_ptr<Layer>& layer, BSTR path, LONG filter,
                    HostImportFilter** result) {
  if (filter != kTiffFilter) return ReportFailure(E_INVALIDARG, "only TIFF import (0x304) is simulated");
  const auto file = machine::ToNative(BstrText(path));
  if (!file) return ReportFailure(E_INVALIDARG, "the import path is not on the machine");
  *result = new ImportFilterHandle(app, layer, *file, file->string());
  return S_OK;
}

}  // namespace hostsim
