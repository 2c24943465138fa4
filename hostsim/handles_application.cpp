// The application, its windows and the options record for new documents.
#include "hostsim/handle_base.h"
#include "hostsim/handles.h"

namespace hostsim {

namespace {

// The handle a plug-in starts from. It owns the application; every handle it hands out gets only
// the raw pointer.
class ApplicationHandle : public ComHandle<HostApplication> {
 public:
  // The base class gets the raw pointer that the handle's calls use, and owner_ keeps the
  // application alive for as long as this handle lives.
  explicit ApplicationHandle(std::shared_ptr<Application> app) : ComHandle(app.get()), owner_(std::move(app)) {}

  HRESULT raw_GetActiveDocument(HostDocument** place) override {
    return Get("HostApplication.GetActiveDocument", place, [=, this](auto* result) {
      // With no active document the lambda writes nothing but still returns S_OK, so an empty
      // result is not reported as a failure.
      if (auto doc = app().activeDocument()) *result = NewDocument(appPtr(), doc);
      return S_OK;
    });
  }
  HRESULT raw_GetActiveSelection(HostShape** place) override {
    return Get("HostApplication.GetActiveSelection", place, [=, this](auto* result) {
      *result = NewSelectionShape(appPtr());
      return S_OK;
    });
  }
  HRESULT raw_GetSelectionRange(HostShapeRange** place) override {
    return Get("HostApplication.GetSelectionRange", place, [=, this](auto* result) {
      *result = NewSelectionRange(appPtr());
      return S_OK;
    });
  }
  HRESULT raw_GetActiveShape(HostShape** place) override {
    return Get("HostApplication.GetActiveShape", place, [=, this](auto* result) {
      // The active shape is the first selected shape. With an empty selection nothing is written
      // and the call still succeeds.
      if (app().SelectionCount() > 0) *result = NewShape(appPtr(), app().SelectedAt(0));
      return S_OK;
    });
  }
  HRESULT raw_GetActiveWindow(HostWindow** place) override {
    return Get("HostApplication.GetActiveWindow", place, [=, this](auto* result) {
      if (auto doc = app().activeDocument()) *result = NewWindow(appPtr(), doc);
      return S_OK;
    });
  }
  HRESULT raw_Refresh() override {
    return Run("HostApplication.Refresh", [=, this] {
      // Refresh only counts calls in the model; it redraws nothing.
      ++app().refreshes;
      return S_OK;
    });
  }
  HRESULT raw_SetBatchMode(VARIANT_BOOL on) override {
    return Run("HostApplication.SetBatchMode", [=, this] {
      // Any nonzero VARIANT_BOOL counts as on, so both VARIANT_TRUE (-1) and 1 turn batch mode on.
      app().SetBatchMode(on != 0);
      return S_OK;
    }, on);
  }
  HRESULT raw_CreateCmykColor(LONG c, LONG m, LONG y, LONG k, HostColor** place) override {
    // The colour is free: it belongs to no shape, and the CMYK values go to Color::Cmyk without a
    // range check.
    return Get("HostApplication.CreateCmykColor", place, [=, this](auto* result) {
      *result = NewFreeColor(appPtr(), Color::Cmyk(c, m, y, k));
      return S_OK;
    }, c, m, y, k);
  }
  HRESULT raw_CreateDocumentOptions(HostDocumentOptions** place) override {
    return Get("HostApplication.CreateDocumentOptions", place, [=, this](auto* result) {
      *result = NewDocumentOptions(appPtr());
      return S_OK;
    });
  }
  // The options must be a DocumentOptionsHandle from this module. The size is checked before
  // CreateDocument runs, so bad input never leaves a half-made document.
  HRESULT raw_CreateDocument(HostDocumentOptions* options, HostDocument** place) override {
    return Get("HostApplication.CreateDocument", place, [=, this](auto* result) {
      DocumentOptionValues values;
      if (!DocumentOptionsOf(options, values)) return ReportFailure(E_INVALIDARG, "no document options");
      // Written as !(x > 0) so that NaN also fails. A width of NaN, 0 or -1 is rejected with
      // E_INVALIDARG.
      if (!(values.width > 0) || !(values.height > 0))
        return ReportFailure(E_INVALIDARG, "the page size must be positive");
      auto doc = app().CreateDocument(values.width, values.height);
      // The option and resolution are copied after the document is made and are not checked, so a
      // resolution of 0 passes.
      doc->documentOption = values.documentOption;
      doc->resolution = values.resolution;
      *result = NewDocument(appPtr(), doc);
      return S_OK;
    }, options);
  }
  HRESULT raw_GetCommandBars(HostCommandBars** place) override {
    return Get("HostApplication.GetCommandBars", place, [=, this](auto* result) {
      *result = NewCommandBars(appPtr());
      return S_OK;
    });
  }
  HRESULT raw_GetProgramPath(BSTR* place) override {
    return Get("HostApplication.GetProgramPath", place, [=, this](auto* result) {
      *result = NewBstr(app().programPath);
      return S_OK;
    });
  }
  HRESULT raw_GetMainWindowHandle(LONG* place) override {
    return Get("HostApplication.GetMainWindowHandle", place, [=, this](auto* result) {
      *result = app().mainWindowHandle;
      return S_OK;
    });
  }
  HRESULT raw_RegisterCommand(BSTR id, BSTR caption, BSTR tooltip) override {
    return Run("HostApplication.RegisterCommand", [=, this] {
      // The BSTRs belong to the caller, so their text is copied into owned strings before it is
      // registered.
      app().RegisterCommand({std::u16string(BstrText(id)), std::u16string(BstrText(caption)),
                             std::u16string(BstrText(tooltip))});
      return S_OK;
    }, id, caption, tooltip);
  }
  HRESULT raw_UnregisterCommand(BSTR id) override {
    return Run("HostApplication.UnregisterCommand", [=, this] {
      app().UnregisterCommand(BstrText(id));
      return S_OK;
    }, id);
  }
  HRESULT raw_AdviseEvents(IDispatch* sink, LONG* place) override {
    return Get("HostApplication.AdviseEvents", place, [=, this](auto* result) {
      // A null sink is rejected before Advise, so the application never stores a null sink.
      if (!sink) return ReportFailure(E_POINTER, "no event sink");
      *result = app().Advise(sink);
      return S_OK;
    }, sink);
  }
  HRESULT raw_UnadviseEvents(LONG cookie) override {
    return Run("HostApplication.UnadviseEvents", [=, this] {
      // A cookie that Unadvise does not recognise (already removed, or never given) becomes
      // E_INVALIDARG.
      return app().Unadvise(cookie) ? S_OK : ReportFailure(E_INVALIDARG, "unknown event cookie");
    }, cookie);
  }
  HRESULT raw_CreateImportOptions(HostImportOptions** place) override {
    return Get("HostApplication.CreateImportOptions", place, [=, this](auto* result) {
      *result = NewImportOptions(appPtr());
      return S_OK;
    });
  }

 private:
  // The only owning reference this file holds to the application; the handle's calls use the raw
  // pointer given to the base.
  std::shared_ptr<Application> owner_;
};

// A window is a view of its document. RefreshWindow only counts calls on the document.
class WindowHandle : public ComHandle<HostWindow> {
 public:
  WindowHandle(const AppPtr& app, std::shared_ptr<Document> document)
      : ComHandle(app), document_(std::move(document)) {}

  HRESULT raw_RefreshWindow() override {
    return Run("HostWindow.RefreshWindow", [=, this] {
      ++document_->windowRefreshes;
      return S_OK;
    });
  }

 private:
  // Reports the handle as dead once its document is closed, which is the case the header gives
  // kObjectDeleted for.
  bool Alive() const override { return !document_->closed; }
  std::shared_ptr<Document> document_;
};

// A plain record for CreateDocument. Its setters store values without checking them;
// CreateDocument does the checking.
class DocumentOptionsHandle : public ComHandle<HostDocumentOptions> {
 public:
  using ComHandle::ComHandle;

  HRESULT raw_SetDocumentOption(LONG option) override {
    return Run("HostDocumentOptions.SetDocumentOption", [=, this] {
      values.documentOption = option;
      return S_OK;
    }, option);
  }
  HRESULT raw_SetWidth(double width) override {
    return Run("HostDocumentOptions.SetWidth", [=, this] {
      values.width = width;
      return S_OK;
    }, width);
  }
  HRESULT raw_SetHeight(double height) override {
    return Run("HostDocumentOptions.SetHeight", [=, this] {
      values.height = height;
      return S_OK;
    }, height);
  }
  HRESULT raw_SetResolution(double dpi) override {
    return Run("HostDocumentOptions.SetResolution", [=, this] {
      values.resolution = dpi;
      return S_OK;
    }, dpi);
  }

  // Public so that DocumentOptionsOf can read it after a dynamic_cast.
  DocumentOptionValues values;
};

}  // namespace

HostApplicationPtr MakeApplicationHandle(std::shared_ptr<Application> app) {
  // The false argument hands the handle's first reference to the smart pointer instead of adding a
  // second one.
  return HostApplicationPtr(new ApplicationHandle(std::move(app)), false);
}

HostWindow* NewWindow(const AppPtr& app, std::shared_ptr<Document> document) {
  return new WindowHandle(app, std::move(document));
}

HostDocumentOptions* NewDocumentOptions(const AppPtr& app) { return new DocumentOptionsHandle(app); }

bool DocumentOptionsOf(HostDocumentOptions* options, DocumentOptionValues& values) {
  // The cast fails for options from another implementation, which CreateDocument then reports as
  // missing options.
  auto* ours = dynamic_cast<DocumentOptionsHandle*>(options);
  if (!ours) return false;
  // The values are copied, so setter calls made after CreateDocument do not change a document
  // already made.
  values = ours->values;
  return true;
}

}  // namespace hostsim
