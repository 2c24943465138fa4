/*
 * Declares the host's object model as C++ interfaces whose virtual-method layout has to match the
 * host's, then defines inline wrappers over them. Control runs from HostApplication down through
 * documents, pages, layers and shapes to curves, segments and nodes; each step is a wrapper call
 * that returns the next object as an owning smart pointer. Each wrapper passes the raw HRESULT,
 * together with the object it called, to CheckHResult, so a failure leaves as an exception and not
 * as a half-filled result. The wrapper bodies come after every interface, so that any of them can
 * use interfaces declared after its own.
 */
#pragma once
// The host's automation interfaces, as the compiler would generate them from the host's type library:
// each operation is a raw virtual method `raw_<Operation>` returning an HRESULT with its out-parameters
// last, plus a non-virtual wrapper named like the operation that raises _com_error on a failing
// status (with the object's error information) and returns the result by value. Interface results
// come back as smart pointers owning the reference, strings as _bstr_t. Operations with two out
// values (HostPage::GetSize) take references. The IDispatch half of these dual interfaces is not used.
#include "platform/comdef.h"

// These are declared ahead because the interfaces name one another in both directions (HostShape
// returns HostLayer and HostLayer returns HostShape), and the smart-pointer typedefs below need
// every name first.
struct HostApplication;
struct HostDocument;
struct HostPage;
struct HostLayers;
struct HostLayer;
struct HostShapes;
struct HostShapeRange;
struct HostShape;
struct HostCurve;
struct HostSegments;
struct HostSegment;
struct HostNode;
struct HostSubPaths;
struct HostSubPath;
struct HostOutline;
struct HostOutlineStyle;
struct HostFill;
struct HostColor;
struct HostWindow;
struct HostEffect;
struct HostBitmap;
struct HostTrace;
struct HostImportOptions;
struct HostExportFilter;
struct HostImportFilter;
struct HostDocumentOptions;
struct HostPdfSettings;
struct HostCommandBars;
struct HostCommandBar;
struct HostControls;
struct HostControl;

// Each typedef gives an owning smart pointer named with a Ptr suffix, such as HostDocumentPtr. The
// wrappers return these, and member declarations can name them while the pointee is still
// incomplete; that is why the wrapper bodies wait until the end.
COM_SMARTPTR_TYPEDEF(HostApplication);
COM_SMARTPTR_TYPEDEF(HostDocument);
COM_SMARTPTR_TYPEDEF(HostPage);
COM_SMARTPTR_TYPEDEF(HostLayers);
COM_SMARTPTR_TYPEDEF(HostLayer);
COM_SMARTPTR_TYPEDEF(HostShapes);
COM_SMARTPTR_TYPEDEF(HostShapeRange);
COM_SMARTPTR_TYPEDEF(HostShape);
COM_SMARTPTR_TYPEDEF(HostCurve);
COM_SMARTPTR_TYPEDEF(HostSegments);
COM_SMARTPTR_TYPEDEF(HostSegment);
COM_SMARTPTR_TYPEDEF(HostNode);
COM_SMARTPTR_TYPEDEF(HostSubPaths);
COM_SMARTPTR_TYPEDEF(HostSubPath);
COM_SMARTPTR_TYPEDEF(HostOutline);
COM_SMARTPTR_TYPEDEF(HostOutlineStyle);
COM_SMARTPTR_TYPEDEF(HostFill);
COM_SMARTPTR_TYPEDEF(HostColor);
COM_SMARTPTR_TYPEDEF(HostWindow);
COM_SMARTPTR_TYPEDEF(HostEffect);
COM_SMARTPTR_TYPEDEF(HostBitmap);
COM_SMARTPTR_TYPEDEF(HostTrace);
COM_SMARTPTR_TYPEDEF(HostImportOptions);
COM_SMARTPTR_TYPEDEF(HostExportFilter);
COM_SMARTPTR_TYPEDEF(HostImportFilter);
COM_SMARTPTR_TYPEDEF(HostDocumentOptions);
COM_SMARTPTR_TYPEDEF(HostPdfSettings);
COM_SMARTPTR_TYPEDEF(HostCommandBars);
COM_SMARTPTR_TYPEDEF(HostCommandBar);
COM_SMARTPTR_TYPEDEF(HostControls);
COM_SMARTPTR_TYPEDEF(HostControl);

// The host program; the only object a plug-in holds between calls.
struct HostApplication : IDispatch {
  // The identifier this interface is asked for under; it has to equal what the host answers to, or
  // a QueryInterface for it fails.
  static constexpr IID iid = MakeGuid("B058000B-9AA4-44FD-9547-4F91EB757AC4");

  // The raw methods' declaration order is the vtable order after IDispatch's seven methods. Each
  // slot must line up with the host's, so inserting, removing or reordering one sends every later
  // call to the wrong host method. The non-virtual wrappers take no slot and can be added freely.
  virtual HRESULT STDMETHODCALLTYPE raw_GetActiveDocument(HostDocument** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetActiveSelection(HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetSelectionRange(HostShapeRange** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetActiveShape(HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetActiveWindow(HostWindow** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Refresh() = 0;
  // Takes VARIANT_TRUE (-1) or VARIANT_FALSE (0), not a C++ bool converted to 1.
  virtual HRESULT STDMETHODCALLTYPE raw_SetBatchMode(VARIANT_BOOL on) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateCmykColor(LONG cyan, LONG magenta, LONG yellow, LONG black, HostColor** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateDocumentOptions(HostDocumentOptions** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateDocument(HostDocumentOptions* options, HostDocument** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetCommandBars(HostCommandBars** result) = 0;
  // The callee allocates the BSTR and the caller must free it; the wrapper hands that duty to
  // _bstr_t.
  virtual HRESULT STDMETHODCALLTYPE raw_GetProgramPath(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetMainWindowHandle(LONG* result) = 0;
  // The BSTR inputs are only lent to the callee for the duration of the call.
  virtual HRESULT STDMETHODCALLTYPE raw_RegisterCommand(BSTR commandId, BSTR caption, BSTR tooltip) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_UnregisterCommand(BSTR commandId) = 0;
  // sink is lent for the call; the cookie written back is the only handle for UnadviseEvents
  // later, so a caller must keep it.
  virtual HRESULT STDMETHODCALLTYPE raw_AdviseEvents(IDispatch* sink, LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_UnadviseEvents(LONG cookie) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateImportOptions(HostImportOptions** result) = 0;

  // Null when no document is open.
  HostDocumentPtr GetActiveDocument();
  // The selection as one shape: GetChildShapes, Combine.
  HostShapePtr GetActiveSelection();
  // A snapshot of the shapes selected now.
  HostShapeRangePtr GetSelectionRange();
  // The first selected shape, or null.
  HostShapePtr GetActiveShape();
  HostWindowPtr GetActiveWindow();
  void Refresh();
  void SetBatchMode(VARIANT_BOOL on);
  // The four channels reach the host unchecked; no range is enforced on this side.
  HostColorPtr CreateCmykColor(LONG cyan, LONG magenta, LONG yellow, LONG black);
  HostDocumentOptionsPtr CreateDocumentOptions();
  // The new document becomes the active one.
  HostDocumentPtr CreateDocument(HostDocumentOptions* options);
  HostCommandBarsPtr GetCommandBars();
  // The program folder, ending in a backslash.
  _bstr_t GetProgramPath();
  LONG GetMainWindowHandle();
  // All three strings are lent as BSTRs; the _bstr_t arguments keep them alive across the call.
  void RegisterCommand(const _bstr_t& commandId, const _bstr_t& caption, const _bstr_t& tooltip);
  void UnregisterCommand(const _bstr_t& commandId);
  // The cookie for UnadviseEvents.
  LONG AdviseEvents(IDispatch* sink);
  // Takes the cookie that AdviseEvents returned; another value goes to the host as is.
  void UnadviseEvents(LONG cookie);
  HostImportOptionsPtr CreateImportOptions();

 protected:
  // Protected and non-virtual, so that no plug-in code can delete an interface pointer; the
  // object's lifetime runs only through the reference counts kept by AddRef and Release.
  ~HostApplication() = default;
};

// An open document.
struct HostDocument : IDispatch {
  static constexpr IID iid = MakeGuid("B0580024-9AA4-44FD-9547-4F91EB757AC4");

  // Slots follow IDispatch's in this order, with the same rule as HostApplication: reordering
  // shifts every later call.
  virtual HRESULT STDMETHODCALLTYPE raw_GetActivePage(HostPage** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetPdfSettings(HostPdfSettings** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_PublishToPdf(BSTR path) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetUnit(LONG unit) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetOriginX(double x) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetOriginY(double y) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Close() = 0;
  // Sixteen inputs, then the out-parameter. Any wrong type or position among them misreads every
  // later argument, because the host reads them by position.
  virtual HRESULT STDMETHODCALLTYPE raw_ExportBitmap(BSTR path, LONG filter, LONG range, LONG imageType, LONG width, LONG height, LONG resolutionX, LONG resolutionY, LONG antiAliasing, VARIANT_BOOL dithered, VARIANT_BOOL transparent, VARIANT_BOOL colorProfile, VARIANT_BOOL layers, LONG compression, IDispatch* paletteOptions, IDispatch* area, HostExportFilter** result) = 0;

  // Null when the document has no active page.
  HostPagePtr GetActivePage();
  // The document's own settings object.
  HostPdfSettingsPtr GetPdfSettings();
  // Publishes with whatever the HostPdfSettings from GetPdfSettings hold at the moment of the
  // call, so the settings must be put first.
  void PublishToPdf(const _bstr_t& path);
  // unit reaches the host unchecked.
  void SetUnit(LONG unit);
  void SetOriginX(double x);
  void SetOriginY(double y);
  // Closes unsaved; the document active before it becomes active.
  void Close();
  // Filter 0x304: the selection rendered as a TIFF of width x height pixels, on disk after FinishExport.
  HostExportFilterPtr ExportBitmap(const _bstr_t& path, LONG filter, LONG range, LONG imageType, LONG width, LONG height, LONG resolutionX, LONG resolutionY, LONG antiAliasing, VARIANT_BOOL dithered, VARIANT_BOOL transparent, VARIANT_BOOL colorProfile, VARIANT_BOOL layers, LONG compression, IDispatch* paletteOptions, IDispatch* area);

 protected:
  ~HostDocument() = default;
};

// A page: lower-left corner at (0, 0), inches, y up.
struct HostPage : IDispatch {
  static constexpr IID iid = MakeGuid("B0580048-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_GetLayers(HostLayers** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetActiveLayer(HostLayer** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateLayer(BSTR name, HostLayer** result) = 0;
  // The only raw method here with two out-parameters; the wrapper hands the caller's own variables
  // straight to it.
  virtual HRESULT STDMETHODCALLTYPE raw_GetSize(double* width, double* height) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetHeight(double* result) = 0;

  // The collection is live, so a layer made by CreateLayer afterwards shows up in this same
  // object's GetCount.
  HostLayersPtr GetLayers();
  // Null on a page without an active layer.
  HostLayerPtr GetActiveLayer();
  // Appended after the existing layers and made active.
  HostLayerPtr CreateLayer(const _bstr_t& name);
  // Returns nothing: width and height are written into the caller's variables, in the page's
  // inches.
  void GetSize(double& width, double& height);
  double GetHeight();

 protected:
  ~HostPage() = default;
};

// The layers of a page in page order (live).
struct HostLayers : IDispatch {
  static constexpr IID iid = MakeGuid("B0580041-9AA4-44FD-9547-4F91EB757AC4");

  // name is lent for the call; a miss is not an error status, so it does not raise.
  virtual HRESULT STDMETHODCALLTYPE raw_FindLayer(BSTR name, HostLayer** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetCount(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetFirstLayer(HostLayer** result) = 0;

  // The first layer of exactly that name, or null.
  HostLayerPtr FindLayer(const _bstr_t& name);
  // Counts the page's layers as they stand at the call; since the collection is live, a count read
  // before CreateLayer or Delete is stale afterwards.
  LONG GetCount();
  // Null on a page without layers.
  HostLayerPtr GetFirstLayer();

 protected:
  ~HostLayers() = default;
};

// A layer; its shapes keep creation order.
struct HostLayer : IDispatch {
  static constexpr IID iid = MakeGuid("B0580040-9AA4-44FD-9547-4F91EB757AC4");

  // The active layer decides where HostShapeRange::CreateBoundary draws, so activating first
  // chooses where a boundary lands.
  virtual HRESULT STDMETHODCALLTYPE raw_Activate() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetName(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetNextLayer(LONG mode, HostLayer** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetPrintable(VARIANT_BOOL* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPrintable(VARIANT_BOOL printable) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetEditable(VARIANT_BOOL editable) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Delete() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetShapes(HostShapes** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateLineSegment(double x1, double y1, double x2, double y2, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateCurveSegment(double startX, double startY, double control1X, double control1Y, double control2X, double control2Y, double endX, double endY, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateCurveShape(HostCurve* curve, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateRectangle(double left, double top, double right, double bottom, LONG cornerUL, LONG cornerUR, LONG cornerLR, LONG cornerLL, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateEllipse(double centerX, double centerY, double radiusX, double radiusY, double startAngle, double endAngle, VARIANT_BOOL pie, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateText(double x, double y, BSTR text, LONG languageId, LONG textOption, BSTR font, float size, LONG option1, LONG option2, LONG option3, LONG option4, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateRoundedRectangle(double x, double y, double width, double height, double radiusUL, double radiusUR, double radiusLR, double radiusLL, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_ImportFile(BSTR path, LONG filter, HostImportOptions* options, HostImportFilter** result) = 0;

  void Activate();
  // The returned _bstr_t owns the name and frees it when it goes.
  _bstr_t GetName();
  // Null after the last layer.
  HostLayerPtr GetNextLayer(LONG mode);
  // A VARIANT_BOOL: VARIANT_TRUE is -1, so test against zero and not against 1 or true.
  VARIANT_BOOL GetPrintable();
  // Expects VARIANT_TRUE or VARIANT_FALSE, as GetPrintable returns them.
  void SetPrintable(VARIANT_BOOL printable);
  // Takes a VARIANT_BOOL like SetPrintable, passed through unchecked.
  void SetEditable(VARIANT_BOOL editable);
  // With its shapes; the layer before it (else after it) becomes active.
  void Delete();
  // Live: shapes created on the layer afterwards appear in it. Take GetAll for a list that holds
  // still while members are deleted.
  HostShapesPtr GetShapes();
  // Page coordinates in inches, y up. The new shape becomes the layer's last, since the layer
  // keeps creation order.
  HostShapePtr CreateLineSegment(double x1, double y1, double x2, double y2);
  // One segment from start to end, with its two control points given between them in that argument
  // order.
  HostShapePtr CreateCurveSegment(double startX, double startY, double control1X, double control1Y, double control2X, double control2Y, double endX, double endY);
  // A new curve shape holding a copy of curve.
  HostShapePtr CreateCurveShape(HostCurve* curve);
  // (left, top) upper-left, (right, bottom) lower-right.
  HostShapePtr CreateRectangle(double left, double top, double right, double bottom, LONG cornerUL, LONG cornerUR, LONG cornerLR, LONG cornerLL);
  // 0 to 360 a full ellipse, else the counter-clockwise arc from startAngle to endAngle.
  HostShapePtr CreateEllipse(double centerX, double centerY, double radiusX, double radiusY, double startAngle, double endAngle, VARIANT_BOOL pie);
  // (x, y) the left end of the baseline, size in points.
  HostShapePtr CreateText(double x, double y, const _bstr_t& text, LONG languageId, LONG textOption, const _bstr_t& font, float size, LONG option1, LONG option2, LONG option3, LONG option4);
  // (x, y) the lower-left corner; the corners rounded with the radii (upper-left, upper-right,
  // lower-right, lower-left).
  HostShapePtr CreateRoundedRectangle(double x, double y, double width, double height, double radiusUL, double radiusUR, double radiusLR, double radiusLL);
  // Filter 0x304: a TIFF; after FinishImport the picture is on this layer and the active shape.
  HostImportFilterPtr ImportFile(const _bstr_t& path, LONG filter, HostImportOptions* options);

 protected:
  ~HostLayer() = default;
};

// The shapes of a layer, group or selection (live).
struct HostShapes : IDispatch {
  static constexpr IID iid = MakeGuid("B058005F-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_GetCount(LONG* result) = 0;
  // Takes the VARIANT by reference, so the wrapper's _variant_t, which is a VARIANT, binds to it
  // without a copy.
  virtual HRESULT STDMETHODCALLTYPE raw_Item(const VARIANT& index, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetAll(HostShapeRange** result) = 0;

  // Live, so the count falls as shapes are deleted. A loop deleting by index from 1 up to a count
  // read once runs past the end; count down, or delete from a GetAll snapshot instead.
  LONG GetCount();
  // Index from 1, a VT_INT or VT_I4 VARIANT.
  HostShapePtr Item(const _variant_t& index);
  // A snapshot of all shapes, in order.
  HostShapeRangePtr GetAll();

 protected:
  ~HostShapes() = default;
};

// A snapshot list of shapes; its count does not change when a member is deleted elsewhere.
struct HostShapeRange : IDispatch {
  static constexpr IID iid = MakeGuid("B058005E-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_GetCount(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetShapes(HostShapes** result) = 0;
  // Unlike HostShapes::raw_Item, the index here is a plain LONG.
  virtual HRESULT STDMETHODCALLTYPE raw_Item(LONG index, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Delete() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Combine(HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_ConvertToCurves() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_UngroupAll(HostShapeRange** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_BreakApart() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_BreakApartToRange(HostShapeRange** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GroupToShape(HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_RemoveFromSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetSizeWidth(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetSizeHeight(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPositionAt(LONG reference, double x, double y) = 0;
  // Every argument reaches the host unchecked; the out-parameter comes last, as with all the raw
  // methods.
  virtual HRESULT STDMETHODCALLTYPE raw_StepAndRepeat(LONG copies, double distanceX, double distanceY, LONG modeX, LONG directionX, LONG modeY, LONG directionY, HostShapeRange** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CreateBoundary(double x, double y, LONG placeOnTop, VARIANT_BOOL deleteSource, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetRangeMode(LONG mode) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_ProcessSeparated() = 0;

  // Fixed at the snapshot's size, so it can bound a loop that deletes members.
  LONG GetCount();
  HostShapesPtr GetShapes();
  // Index from 1.
  HostShapePtr Item(LONG index);
  // Deletes the members from the document. The range object itself stays owned by its smart
  // pointer until released.
  void Delete();
  // One curve: sub-paths of the last shape first; the inputs are gone.
  HostShapePtr Combine();
  // In place, keeping identity; groups recursively.
  void ConvertToCurves();
  // Groups dissolved recursively; the resulting shapes.
  HostShapeRangePtr UngroupAll();
  // Each curve of k sub-paths becomes k curves in its place.
  void BreakApart();
  HostShapeRangePtr BreakApartToRange();
  HostShapePtr GroupToShape();
  void AddToSelection();
  void RemoveFromSelection();
  void CreateSelection();
  // The box round the range's members; reads on the same scale as HostShape::GetSizeWidth.
  double GetSizeWidth();
  double GetSizeHeight();
  // Reference 3: the top-left corner of the box.
  void SetPositionAt(LONG reference, double x, double y);
  // Copies of the range, each moved on from the one before; the copies, not selected.
  HostShapeRangePtr StepAndRepeat(LONG copies, double distanceX, double distanceY, LONG modeX, LONG directionX, LONG modeY, LONG directionY);
  // One closed curve round the outer edge of the shapes' union, on the active layer.
  HostShapePtr CreateBoundary(double x, double y, LONG placeOnTop, VARIANT_BOOL deleteSource);
  void SetRangeMode(LONG mode);
  void ProcessSeparated();

 protected:
  ~HostShapeRange() = default;
};

// A shape; also the selection as one shape (GetActiveSelection).
struct HostShape : IDispatch {
  static constexpr IID iid = MakeGuid("B058005D-9AA4-44FD-9547-4F91EB757AC4");

  // 0 comes back for the selection object, so a type test on GetActiveSelection's result does not
  // match any kind of single shape.
  virtual HRESULT STDMETHODCALLTYPE raw_GetType(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetCurve(HostCurve** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetOutline(HostOutline** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetFill(HostFill** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetLayer(HostLayer** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetChildShapes(HostShapes** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetCenterX(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetCenterY(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetPositionX(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetPositionY(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetSizeWidth(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetSizeHeight(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPositionAt(LONG reference, double x, double y) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetSize(double width, double height) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Rotate(double degrees) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Flip(LONG axes) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_AddToSelection() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Combine(HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_ConvertToCurves() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Ungroup() = 0;
  // The out-parameter is a plain IDispatch, not one of the typed interfaces above.
  virtual HRESULT STDMETHODCALLTYPE raw_ProbeShape(IDispatch** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Delete() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetBitmap(HostBitmap** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_CopyToLayer(HostLayer* layer, HostShape** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_MoveToLayer(HostLayer* layer) = 0;
  // fillColor and endColor are typed IDispatch rather than HostColor, so any dispatch object, or
  // null, compiles here; only color is typed.
  virtual HRESULT STDMETHODCALLTYPE raw_CreateContour(LONG direction, double distance, LONG steps, LONG blend, HostColor* color, IDispatch* fillColor, IDispatch* endColor, LONG spacing, LONG acceleration, LONG endCapType, LONG cornerType, double miterLimit, HostEffect** result) = 0;
  // Both VARIANT_BOOL flags decide what survives the weld.
  virtual HRESULT STDMETHODCALLTYPE raw_Weld(HostShape* target, VARIANT_BOOL leaveSource, VARIANT_BOOL leaveTarget, HostShape** result) = 0;

  // 1 rectangle, 2 ellipse, 3 curve, 5 picture, 6 text, 7 group; 0 for the selection.
  LONG GetType();
  // Null for shapes that are not curves.
  HostCurvePtr GetCurve();
  // Live: SetWidth or SetNoOutline on the result changes this shape straight away.
  HostOutlinePtr GetOutline();
  // Live in the same way: SetNoFill on the result changes this shape.
  HostFillPtr GetFill();
  // The layer object the shape sits on, owned by the returned pointer.
  HostLayerPtr GetLayer();
  // The selected shapes, or a group's members.
  HostShapesPtr GetChildShapes();
  // Page coordinates in inches with y up, like every position on the page.
  double GetCenterX();
  double GetCenterY();
  // The top-left corner of the box.
  double GetPositionX();
  // The top edge, so on a y-up page it is the box's larger y: PositionY minus SizeHeight gives the
  // bottom, for example 5 - 2 = 3.
  double GetPositionY();
  // The geometric box, without the outline width.
  double GetSizeWidth();
  // Leaves out the outline width, like GetSizeWidth; a box 2 high stays 2 with a thick outline.
  double GetSizeHeight();
  // Reference 3: the top-left corner of the box.
  void SetPositionAt(LONG reference, double x, double y);
  // Scales, keeping the top-left corner.
  void SetSize(double width, double height);
  // Counter-clockwise about the box centre.
  void Rotate(double degrees);
  // 1: mirrors left to right about the vertical centre line.
  void Flip(LONG axes);
  // Adds this one shape to the current selection, so a run of calls builds up a selection for
  // HostShape::Combine on GetActiveSelection.
  void AddToSelection();
  // On the selection: one curve, sub-paths of the last selected shape first.
  HostShapePtr Combine();
  // In place, keeping the handle.
  void ConvertToCurves();
  // The members take the group's place.
  void Ungroup();
  // Returns a plain IDispatch; anything typed needs a QueryInterface on it.
  IDispatchPtr ProbeShape();
  // The HostShapePtr still owns its reference afterwards and releases it as usual when it goes.
  void Delete();
  // The picture's raster; null for other shapes.
  HostBitmapPtr GetBitmap();
  // layer is lent for the call; the returned pointer owns the shape the host hands back.
  HostShapePtr CopyToLayer(HostLayer* layer);
  // Appended to the layer.
  void MoveToLayer(HostLayer* layer);
  // Direction 1 outwards, 0 inwards, by distance inches round the shape's area.
  HostEffectPtr CreateContour(LONG direction, double distance, LONG steps, LONG blend, HostColor* color, IDispatch* fillColor, IDispatch* endColor, LONG spacing, LONG acceleration, LONG endCapType, LONG cornerType, double miterLimit);
  // The union with target, on the target's layer; with both flags 0 the inputs are gone.
  HostShapePtr Weld(HostShape* target, VARIANT_BOOL leaveSource, VARIANT_BOOL leaveTarget);

 protected:
  ~HostShape() = default;
};

// The geometry of a curve shape.
struct HostCurve : IDispatch {
  static constexpr IID iid = MakeGuid("B0580019-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_GetSegments(HostSegments** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetSubPaths(HostSubPaths** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_ReverseDirection() = 0;
  // flag reaches the host unchecked.
  virtual HRESULT STDMETHODCALLTYPE raw_SetCurveFlag(LONG flag) = 0;

  // All segments, sub-path by sub-path.
  HostSegmentsPtr GetSegments();
  // The walk runs GetFirstSubPath, then GetNextSubPath until a null comes back.
  HostSubPathsPtr GetSubPaths();
  // Acts in place on this curve; it returns nothing.
  void ReverseDirection();
  void SetCurveFlag(LONG flag);

 protected:
  ~HostCurve() = default;
};

// The segments of a curve (live).
struct HostSegments : IDispatch {
  static constexpr IID iid = MakeGuid("B058005B-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_GetCount(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Item(LONG index, HostSegment** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetFirstSegment(HostSegment** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetLastSegment(HostSegment** result) = 0;

  // A closed sub-path of n nodes has n segments.
  LONG GetCount();
  // Index from 1.
  HostSegmentPtr Item(LONG index);
  // The same object that Item(1) reaches, with no index to get wrong.
  HostSegmentPtr GetFirstSegment();
  // For a closed sub-path its end node is the curve's first node (see GetEndNode).
  HostSegmentPtr GetLastSegment();

 protected:
  ~HostSegments() = default;
};

// One straight or cubic segment.
struct HostSegment : IDispatch {
  static constexpr IID iid = MakeGuid("B0580059-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_GetStartNode(HostNode** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetEndNode(HostNode** result) = 0;
  // 0 or 1, as the wrapper's comment gives them; the value is returned unchecked.
  virtual HRESULT STDMETHODCALLTYPE raw_GetSegmentType(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetControl1X(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetControl1Y(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetControl2X(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetControl2Y(double* result) = 0;

  HostNodePtr GetStartNode();
  // For the last segment of a closed sub-path: its first node.
  HostNodePtr GetEndNode();
  // 0 straight, 1 cubic.
  LONG GetSegmentType();
  // Read after GetSegmentType gives 1; the four control readers are meant for a cubic segment.
  double GetControl1X();
  double GetControl1Y();
  double GetControl2X();
  double GetControl2Y();

 protected:
  ~HostSegment() = default;
};

// A node of a sub-path.
struct HostNode : IDispatch {
  static constexpr IID iid = MakeGuid("B0580042-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_GetPositionX(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetPositionY(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPosition(double x, double y) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_JoinWith(HostNode* other) = 0;

  // Inches on the page, y up, like every other position.
  double GetPositionX();
  double GetPositionY();
  // Adjacent control points move along.
  void SetPosition(double x, double y);
  // Joins two open ends; the merged sub-path keeps the lower position.
  void JoinWith(HostNode* other);

 protected:
  ~HostNode() = default;
};

// The sub-paths of a curve (live). Not given an identifier by the host's documentation; ours.
struct HostSubPaths : IDispatch {
  // A value chosen on this side; the host must answer to this same identifier, or the request for
  // it fails.
  static constexpr IID iid = MakeGuid("6E3C1A01-4B7D-4F2E-A9C5-0D8B7E2F4A61");

  virtual HRESULT STDMETHODCALLTYPE raw_GetCount(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetFirstSubPath(HostSubPath** result) = 0;

  // Counts the curve's sub-paths; a curve of k sub-paths becomes k curves under
  // HostShapeRange::BreakApart.
  LONG GetCount();
  // Starts the walk that HostSubPath::GetNextSubPath continues.
  HostSubPathPtr GetFirstSubPath();

 protected:
  ~HostSubPaths() = default;
};

// One sub-path of a curve. Not given an identifier by the host's documentation; ours.
struct HostSubPath : IDispatch {
  static constexpr IID iid = MakeGuid("6E3C1A02-4B7D-4F2E-A9C5-0D8B7E2F4A61");

  virtual HRESULT STDMETHODCALLTYPE raw_GetNextSubPath(HostSubPath** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetStartNode(HostNode** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetEndNode(HostNode** result) = 0;

  // Null after the last.
  HostSubPathPtr GetNextSubPath();
  // For an open sub-path, this node and GetEndNode's are the two ends that HostNode::JoinWith can
  // join.
  HostNodePtr GetStartNode();
  HostNodePtr GetEndNode();

 protected:
  ~HostSubPath() = default;
};

// A shape's outline (live).
struct HostOutline : IDispatch {
  static constexpr IID iid = MakeGuid("B0580045-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_SetWidth(double width) = 0;
  // Not counted in the shape's GetSizeWidth or GetSizeHeight.
  virtual HRESULT STDMETHODCALLTYPE raw_GetWidth(double* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetColor(HostColor** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetNoOutline() = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetOutlineKind(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetStyle(HostOutlineStyle** result) = 0;

  void SetWidth(double width);
  double GetWidth();
  // Live: SetCmyk on it recolours the outline.
  HostColorPtr GetColor();
  // After it, GetOutlineKind reads 0.
  void SetNoOutline();
  // 1 drawn, 0 none.
  LONG GetOutlineKind();
  // Live with the outline, so its dash readings describe the outline's current pattern.
  HostOutlineStylePtr GetStyle();

 protected:
  ~HostOutline() = default;
};

// The dash pattern of an outline.
struct HostOutlineStyle : IDispatch {
  static constexpr IID iid = MakeGuid("B0580046-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_GetDashCount(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetDashLength(LONG index, LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetGapLength(LONG index, LONG* result) = 0;

  // 0 for a solid outline.
  LONG GetDashCount();
  // Index from 1; in outline widths.
  LONG GetDashLength(LONG index);
  // Same indexing and unit as GetDashLength, running from 1 to GetDashCount. A gap of 3 on an
  // outline 0.01 wide spans 0.03.
  LONG GetGapLength(LONG index);

 protected:
  ~HostOutlineStyle() = default;
};

// A shape's fill (live).
struct HostFill : IDispatch {
  static constexpr IID iid = MakeGuid("B0580038-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_GetColor(HostColor** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetNoFill() = 0;

  // Live: SetCmyk on it makes the fill uniform in that colour.
  HostColorPtr GetColor();
  // Changes the shape at once, because HostFill is live.
  void SetNoFill();

 protected:
  ~HostFill() = default;
};

// A colour: of an outline or fill (live), or free.
struct HostColor : IDispatch {
  static constexpr IID iid = MakeGuid("B0580012-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_SetCmyk(LONG cyan, LONG magenta, LONG yellow, LONG black) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetColorModel(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetCyan(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetMagenta(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetYellow(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetBlack(LONG* result) = 0;

  // Channels reach the host unchecked. On a colour taken from an outline or fill the change shows
  // at once, while on a free colour it affects nothing else.
  void SetCmyk(LONG cyan, LONG magenta, LONG yellow, LONG black);
  // 2 for CMYK.
  LONG GetColorModel();
  // The four channel readers are meaningful when GetColorModel gives 2.
  LONG GetCyan();
  LONG GetMagenta();
  LONG GetYellow();
  LONG GetBlack();

 protected:
  ~HostColor() = default;
};

// A document window.
struct HostWindow : IDispatch {
  static constexpr IID iid = MakeGuid("B0580082-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_RefreshWindow() = 0;

  // Redraws this one window, unlike HostApplication::Refresh on the program.
  void RefreshWindow();

 protected:
  ~HostWindow() = default;
};

// A contour made by HostShape::CreateContour.
struct HostEffect : IDispatch {
  static constexpr IID iid = MakeGuid("B0580026-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_Separate(HostShapeRange** result) = 0;

  // The contour's rings as closed curves on the contoured shape's layer, outer rings first.
  HostShapeRangePtr Separate();

 protected:
  ~HostEffect() = default;
};

// A picture's raster.
struct HostBitmap : IDispatch {
  static constexpr IID iid = MakeGuid("B058000F-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_Trace(LONG type, LONG smoothing, LONG detail, LONG colorCount, LONG colorMode, LONG palette, VARIANT_BOOL keepOriginal, VARIANT_BOOL removeBackground, VARIANT_BOOL removeEntireBackground, HostTrace** result) = 0;

  // Only sets the job up; nothing is traced until HostTrace::Finish runs it.
  HostTracePtr Trace(LONG type, LONG smoothing, LONG detail, LONG colorCount, LONG colorMode, LONG palette, VARIANT_BOOL keepOriginal, VARIANT_BOOL removeBackground, VARIANT_BOOL removeEntireBackground);

 protected:
  ~HostBitmap() = default;
};

// A trace job on a picture, run by Finish.
struct HostTrace : IDispatch {
  static constexpr IID iid = MakeGuid("B05800A1-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_SetDetail(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetSmoothing(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetCornerSmoothness(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetTraceFlag(VARIANT_BOOL value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Finish(HostShapeRange** result) = 0;

  // The setters adjust the pending job, so they must come before Finish.
  void SetDetail(LONG value);
  void SetSmoothing(LONG value);
  void SetCornerSmoothness(LONG value);
  // Takes a VARIANT_BOOL, so VARIANT_TRUE is -1, not 1.
  void SetTraceFlag(VARIANT_BOOL value);
  // Closed curves round the dark regions, where the picture lies; empty when nothing is dark.
  HostShapeRangePtr Finish();

 protected:
  ~HostTrace() = default;
};

// The options record for HostLayer::ImportFile.
struct HostImportOptions : IDispatch {
  static constexpr IID iid = MakeGuid("B0580085-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_SetImportOptionA(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetImportOptionB(LONG value) = 0;

  // Both options are set on the record before it is passed to HostLayer::ImportFile.
  void SetImportOptionA(LONG value);
  void SetImportOptionB(LONG value);

 protected:
  ~HostImportOptions() = default;
};

// A bitmap export under way.
struct HostExportFilter : IDispatch {
  // Its identifier follows a different pattern from the main interfaces, but the rule is the same:
  // it must match what the host answers to.
  static constexpr IID iid = MakeGuid("F5200000-8D23-0002-89E7-0000861EBBD6");

  virtual HRESULT STDMETHODCALLTYPE raw_FinishExport() = 0;

  // The file is complete on disk when this returns.
  void FinishExport();

 protected:
  ~HostExportFilter() = default;
};

// A file import under way.
struct HostImportFilter : IDispatch {
  static constexpr IID iid = MakeGuid("F5200003-8D23-0001-89E7-0000861EBBD6");

  virtual HRESULT STDMETHODCALLTYPE raw_FinishImport() = 0;

  // The picture is not on the layer until this returns, so the active shape must not be read
  // before it.
  void FinishImport();

 protected:
  ~HostImportFilter() = default;
};

// The options record for HostApplication::CreateDocument.
struct HostDocumentOptions : IDispatch {
  static constexpr IID iid = MakeGuid("B05800B4-9AA4-44FD-9547-4F91EB757AC4");

  virtual HRESULT STDMETHODCALLTYPE raw_SetDocumentOption(LONG option) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetWidth(double width) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetHeight(double height) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetResolution(double dpi) = 0;

  // The record is filled in before it is passed to HostApplication::CreateDocument.
  void SetDocumentOption(LONG option);
  void SetWidth(double width);
  void SetHeight(double height);
  // Resolution in dots per inch, passed through unchecked.
  void SetResolution(double dpi);

 protected:
  ~HostDocumentOptions() = default;
};

// A document's PDF settings; each put is in force at the next publish.
struct HostPdfSettings : IDispatch {
  static constexpr IID iid = MakeGuid("A2524FFB-50C1-11D3-8EA3-0090271BECDD");

  // Each setter is found by its slot position, not its name, so the numbers in the names carry no
  // meaning for the call; the long and string setters are interleaved exactly as declared.
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption01(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption02(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption03(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption04(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption05(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption06(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption07(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption08(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption09(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption10(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption11(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption12(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption13(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption14(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption15(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption16(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption17(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption18(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption19(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption20(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption21(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption22(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption23(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption24(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption25(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption26(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption27(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption28(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption30(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption31(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption32(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption33(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption34(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption35(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption36(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption37(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption38(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption39(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption40(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption41(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption42(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption43(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption44(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption45(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption46(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption47(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption48(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption49(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption50(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption51(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption52(BSTR value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption54(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption55(LONG value) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetPdfOption56(LONG value) = 0;

  // Each wrapper forwards one value and checks the status. None of them reads anything back, so a
  // setting is only confirmed by the next publish.
  void SetPdfOption01(LONG value);
  // The string options lend the _bstr_t's BSTR for the call.
  void SetPdfOption02(const _bstr_t& value);
  void SetPdfOption03(const _bstr_t& value);
  void SetPdfOption04(const _bstr_t& value);
  void SetPdfOption05(const _bstr_t& value);
  void SetPdfOption06(LONG value);
  void SetPdfOption07(LONG value);
  void SetPdfOption08(LONG value);
  void SetPdfOption09(LONG value);
  void SetPdfOption10(LONG value);
  void SetPdfOption11(LONG value);
  void SetPdfOption12(LONG value);
  void SetPdfOption13(LONG value);
  void SetPdfOption14(LONG value);
  void SetPdfOption15(LONG value);
  void SetPdfOption16(LONG value);
  void SetPdfOption17(LONG value);
  void SetPdfOption18(LONG value);
  void SetPdfOption19(LONG value);
  void SetPdfOption20(LONG value);
  void SetPdfOption21(LONG value);
  void SetPdfOption22(LONG value);
  void SetPdfOption23(LONG value);
  void SetPdfOption24(LONG value);
  void SetPdfOption25(LONG value);
  void SetPdfOption26(LONG value);
  void SetPdfOption27(LONG value);
  void SetPdfOption28(LONG value);
  void SetPdfOption30(LONG value);
  void SetPdfOption31(LONG value);
  void SetPdfOption32(LONG value);
  void SetPdfOption33(LONG value);
  void SetPdfOption34(LONG value);
  void SetPdfOption35(LONG value);
  void SetPdfOption36(LONG value);
  void SetPdfOption37(LONG value);
  void SetPdfOption38(LONG value);
  void SetPdfOption39(LONG value);
  void SetPdfOption40(LONG value);
  void SetPdfOption41(LONG value);
  void SetPdfOption42(LONG value);
  void SetPdfOption43(LONG value);
  void SetPdfOption44(const _bstr_t& value);
  void SetPdfOption45(LONG value);
  void SetPdfOption46(LONG value);
  void SetPdfOption47(LONG value);
  void SetPdfOption48(LONG value);
  void SetPdfOption49(LONG value);
  void SetPdfOption50(LONG value);
  void SetPdfOption51(const _bstr_t& value);
  void SetPdfOption52(const _bstr_t& value);
  void SetPdfOption54(LONG value);
  void SetPdfOption55(LONG value);
  void SetPdfOption56(LONG value);

 protected:
  ~HostPdfSettings() = default;
};

// The host's command bars (live).
struct HostCommandBars : IDispatch {
  static constexpr IID iid = MakeGuid("9CEE0004-42A0-5980-43A3-7AA71461482C");

  virtual HRESULT STDMETHODCALLTYPE raw_GetCount(LONG* result) = 0;
  // Takes the index as a VARIANT by reference, like HostShapes::raw_Item.
  virtual HRESULT STDMETHODCALLTYPE raw_Item(const VARIANT& index, HostCommandBar** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_AddCommandBar(BSTR name, LONG position, VARIANT_BOOL temporary, HostCommandBar** result) = 0;

  // Live, so a bar added by AddCommandBar counts straight away.
  LONG GetCount();
  // A VT_INT index from 1 or a VT_BSTR name; a miss fails.
  HostCommandBarPtr Item(const _variant_t& index);
  // name is lent; position reaches the host unchecked and temporary is a VARIANT_BOOL (-1 for
  // true).
  HostCommandBarPtr AddCommandBar(const _bstr_t& name, LONG position, VARIANT_BOOL temporary);

 protected:
  ~HostCommandBars() = default;
};

// A command bar.
struct HostCommandBar : IDispatch {
  static constexpr IID iid = MakeGuid("9CEE0009-42A0-5980-43A3-7AA71461482C");

  virtual HRESULT STDMETHODCALLTYPE raw_GetName(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_GetControls(HostControls** result) = 0;

  // The returned _bstr_t owns the name, so no manual free is needed.
  _bstr_t GetName();
  HostControlsPtr GetControls();

 protected:
  ~HostCommandBar() = default;
};

// The controls of a bar (live).
struct HostControls : IDispatch {
  static constexpr IID iid = MakeGuid("9CEE0007-42A0-5980-43A3-7AA71461482C");

  virtual HRESULT STDMETHODCALLTYPE raw_GetCount(LONG* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Item(LONG index, HostControl** result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_Remove(LONG index) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_AddCustomButton(BSTR categoryId, BSTR commandId, LONG index, VARIANT_BOOL temporary, HostControl** result) = 0;

  // Live, so a count read before Remove or AddCustomButton is stale afterwards.
  LONG GetCount();
  // Index from 1.
  HostControlPtr Item(LONG index);
  // Takes an index from 1, like Item.
  void Remove(LONG index);
  // Inserted at index.
  HostControlPtr AddCustomButton(const _bstr_t& categoryId, const _bstr_t& commandId, LONG index, VARIANT_BOOL temporary);

 protected:
  ~HostControls() = default;
};

// A button on a bar.
struct HostControl : IDispatch {
  static constexpr IID iid = MakeGuid("9CEE0008-42A0-5980-43A3-7AA71461482C");

  virtual HRESULT STDMETHODCALLTYPE raw_GetCommandId(BSTR* result) = 0;
  virtual HRESULT STDMETHODCALLTYPE raw_SetIconFromFile(BSTR path) = 0;

  // The returned _bstr_t owns the identifier, so it can be compared and dropped with no manual
  // free.
  _bstr_t GetCommandId();
  // path is lent for the call; the file is read by the host.
  void SetIconFromFile(const _bstr_t& path);

 protected:
  ~HostControl() = default;
};

// The wrappers, defined once every interface is complete.

inline HostDocumentPtr HostApplication::GetActiveDocument() {
  // Starts at null so that, when the host succeeds with no object (no open document), the wrapper
  // returns an empty pointer.
  HostDocument* result = nullptr;
  // CheckHResult gets this object so that the raised error can carry its error information; it
  // returns only when the status passes.
  CheckHResult(raw_GetActiveDocument(&result), this);
  // false attaches without AddRef. The host already counted the reference it handed out, so an
  // AddRef here would keep the object alive forever.
  return HostDocumentPtr(result, false);
}
inline HostShapePtr HostApplication::GetActiveSelection() {
  HostShape* result = nullptr;
  CheckHResult(raw_GetActiveSelection(&result), this);
  return HostShapePtr(result, false);
}
inline HostShapeRangePtr HostApplication::GetSelectionRange() {
  HostShapeRange* result = nullptr;
  CheckHResult(raw_GetSelectionRange(&result), this);
  return HostShapeRangePtr(result, false);
}
inline HostShapePtr HostApplication::GetActiveShape() {
  HostShape* result = nullptr;
  CheckHResult(raw_GetActiveShape(&result), this);
  return HostShapePtr(result, false);
}
inline HostWindowPtr HostApplication::GetActiveWindow() {
  HostWindow* result = nullptr;
  CheckHResult(raw_GetActiveWindow(&result), this);
  return HostWindowPtr(result, false);
}
// Wrappers with no out value only check the status.
inline void HostApplication::Refresh() { CheckHResult(raw_Refresh(), this); }
// The VARIANT_BOOL is forwarded unchanged.
inline void HostApplication::SetBatchMode(VARIANT_BOOL on) { CheckHResult(raw_SetBatchMode(on), this); }
inline HostColorPtr HostApplication::CreateCmykColor(LONG cyan, LONG magenta, LONG yellow, LONG black) {
  HostColor* result = nullptr;
  CheckHResult(raw_CreateCmykColor(cyan, magenta, yellow, black, &result), this);
  return HostColorPtr(result, false);
}
inline HostDocumentOptionsPtr HostApplication::CreateDocumentOptions() {
  HostDocumentOptions* result = nullptr;
  CheckHResult(raw_CreateDocumentOptions(&result), this);
  return HostDocumentOptionsPtr(result, false);
}
inline HostDocumentPtr HostApplication::CreateDocument(HostDocumentOptions* options) {
  HostDocument* result = nullptr;
  CheckHResult(raw_CreateDocument(options, &result), this);
  return HostDocumentPtr(result, false);
}
inline HostCommandBarsPtr HostApplication::GetCommandBars() {
  HostCommandBars* result = nullptr;
  CheckHResult(raw_GetCommandBars(&result), this);
  return HostCommandBarsPtr(result, false);
}
inline _bstr_t HostApplication::GetProgramPath() {
  BSTR result = nullptr;
  CheckHResult(raw_GetProgramPath(&result), this);
  // false makes _bstr_t take the BSTR over instead of copying it, so it is freed once, when the
  // _bstr_t is destroyed.
  return _bstr_t(result, false);
}
inline LONG HostApplication::GetMainWindowHandle() {
  // Plain values start at 0 and are returned as the host wrote them, with no range check.
  LONG result = 0;
  CheckHResult(raw_GetMainWindowHandle(&result), this);
  return result;
}
// GetBSTR lends each _bstr_t's own string; the references keep them alive until the raw call
// returns.
inline void HostApplication::RegisterCommand(const _bstr_t& commandId, const _bstr_t& caption, const _bstr_t& tooltip) { CheckHResult(raw_RegisterCommand(commandId.GetBSTR(), caption.GetBSTR(), tooltip.GetBSTR()), this); }
inline void HostApplication::UnregisterCommand(const _bstr_t& commandId) { CheckHResult(raw_UnregisterCommand(commandId.GetBSTR()), this); }
inline LONG HostApplication::AdviseEvents(IDispatch* sink) {
  LONG result = 0;
  // The cookie comes back through the out-parameter and is returned by value.
  CheckHResult(raw_AdviseEvents(sink, &result), this);
  return result;
}
inline void HostApplication::UnadviseEvents(LONG cookie) { CheckHResult(raw_UnadviseEvents(cookie), this); }

inline HostPagePtr HostDocument::GetActivePage() {
  HostPage* result = nullptr;
  CheckHResult(raw_GetActivePage(&result), this);
  return HostPagePtr(result, false);
}
inline HostPdfSettingsPtr HostDocument::GetPdfSettings() {
  HostPdfSettings* result = nullptr;
  CheckHResult(raw_GetPdfSettings(&result), this);
  return HostPdfSettingsPtr(result, false);
}
inline void HostDocument::PublishToPdf(const _bstr_t& path) { CheckHResult(raw_PublishToPdf(path.GetBSTR()), this); }
inline void HostDocument::SetUnit(LONG unit) { CheckHResult(raw_SetUnit(unit), this); }
inline void HostDocument::SetOriginX(double x) { CheckHResult(raw_SetOriginX(x), this); }
inline void HostDocument::SetOriginY(double y) { CheckHResult(raw_SetOriginY(y), this); }
inline void HostDocument::Close() { CheckHResult(raw_Close(), this); }

inline HostLayersPtr HostPage::GetLayers() {
  HostLayers* result = nullptr;
  CheckHResult(raw_GetLayers(&result), this);
  return HostLayersPtr(result, false);
}
inline HostLayerPtr HostPage::GetActiveLayer() {
  HostLayer* result = nullptr;
  CheckHResult(raw_GetActiveLayer(&result), this);
  return HostLayerPtr(result, false);
}
inline HostLayerPtr HostPage::CreateLayer(const _bstr_t& name) {
  HostLayer* result = nullptr;
  CheckHResult(raw_CreateLayer(name.GetBSTR(), &result), this);
  return HostLayerPtr(result, false);
}
inline void HostPage::GetSize(double& width, double& height) {
  // The raw call writes straight into the caller's doubles before the status is checked.
  CheckHResult(raw_GetSize(&width, &height), this);
}
inline double HostPage::GetHeight() {
  double result = 0;
  CheckHResult(raw_GetHeight(&result), this);
  return result;
}

inline HostLayerPtr HostLayers::FindLayer(const _bstr_t& name) {
  HostLayer* result = nullptr;
  // A miss gives a null pointer and a passing status, so the caller tests the pointer.
  CheckHResult(raw_FindLayer(name.GetBSTR(), &result), this);
  return HostLayerPtr(result, false);
}
inline LONG HostLayers::GetCount() {
  LONG result = 0;
  CheckHResult(raw_GetCount(&result), this);
  return result;
}
inline HostLayerPtr HostLayers::GetFirstLayer() {
  HostLayer* result = nullptr;
  // Null on a page without layers; a walk with GetNextLayer must test the first result too.
  CheckHResult(raw_GetFirstLayer(&result), this);
  return HostLayerPtr(result, false);
}

inline void HostLayer::Activate() { CheckHResult(raw_Activate(), this); }
inline _bstr_t HostLayer::GetName() {
  BSTR result = nullptr;
  CheckHResult(raw_GetName(&result), this);
  return _bstr_t(result, false);
}
inline HostLayerPtr HostLayer::GetNextLayer(LONG mode) {
  HostLayer* result = nullptr;
  // mode reaches the host unchanged, and a null result ends a layer walk.
  CheckHResult(raw_GetNextLayer(mode, &result), this);
  return HostLayerPtr(result, false);
}
inline VARIANT_BOOL HostLayer::GetPrintable() {
  VARIANT_BOOL result = 0;
  CheckHResult(raw_GetPrintable(&result), this);
  return result;
}
inline void HostLayer::SetPrintable(VARIANT_BOOL printable) { CheckHResult(raw_SetPrintable(printable), this); }
inline void HostLayer::SetEditable(VARIANT_BOOL editable) { CheckHResult(raw_SetEditable(editable), this); }
// The layer's shapes go with it, and another layer becomes active.
inline void HostLayer::Delete() { CheckHResult(raw_Delete(), this); }
inline HostShapesPtr HostLayer::GetShapes() {
  HostShapes* result = nullptr;
  // The returned collection is live, so counts read from it can go stale as shapes change.
  CheckHResult(raw_GetShapes(&result), this);
  return HostShapesPtr(result, false);
}
inline HostShapePtr HostLayer::CreateLineSegment(double x1, double y1, double x2, double y2) {
  HostShape* result = nullptr;
  CheckHResult(raw_CreateLineSegment(x1, y1, x2, y2, &result), this);
  return HostShapePtr(result, false);
}
inline HostShapePtr HostLayer::CreateCurveSegment(double startX, double startY, double control1X, double control1Y, double control2X, double control2Y, double endX, double endY) {
  HostShape* result = nullptr;
  CheckHResult(raw_CreateCurveSegment(startX, startY, control1X, control1Y, control2X, control2Y, endX, endY, &result), this);
  return HostShapePtr(result, false);
}
inline HostShapePtr HostLayer::CreateCurveShape(HostCurve* curve) {
  HostShape* result = nullptr;
  // curve is lent; the new shape owns its own copy, so later edits to curve do not reach it.
  CheckHResult(raw_CreateCurveShape(curve, &result), this);
  return HostShapePtr(result, false);
}
inline HostShapePtr HostLayer::CreateRectangle(double left, double top, double right, double bottom, LONG cornerUL, LONG cornerUR, LONG cornerLR, LONG cornerLL) {
  HostShape* result = nullptr;
  // left and top are the upper-left corner, right and bottom the lower-right; on a y-up page top
  // is the larger y.
  CheckHResult(raw_CreateRectangle(left, top, right, bottom, cornerUL, cornerUR, cornerLR, cornerLL, &result), this);
  return HostShapePtr(result, false);
}
inline HostShapePtr HostLayer::CreateEllipse(double centerX, double centerY, double radiusX, double radiusY, double startAngle, double endAngle, VARIANT_BOOL pie) {
  HostShape* result = nullptr;
  // A start of 0 and an end of 360 give a full ellipse; other values give an arc.
  CheckHResult(raw_CreateEllipse(centerX, centerY, radiusX, radiusY, startAngle, endAngle, pie, &result), this);
  return HostShapePtr(result, false);
}
inline HostShapePtr HostLayer::CreateRoundedRectangle(double x, double y, double width, double height, double radiusUL, double radiusUR, double radiusLR, double radiusLL) {
  HostShape* result = nullptr;
  CheckHResult(raw_CreateRoundedRectangle(x, y, width, height, radiusUL, radiusUR, radiusLR, radiusLL, &result), this);
  return HostShapePtr(result, false);
}
inline HostShapePtr HostLayer::CreateText(double x, double y, const _bstr_t& text, LONG languageId, LONG textOption, const _bstr_t& font, float size, LONG option1, LONG option2, LONG option3, LONG option4) {
  HostShape* result = nullptr;
  // Both strings are lent; size is a float in points, not inches like the position.
  CheckHResult(raw_CreateText(x, y, text.GetBSTR(), languageId, textOption, font.GetBSTR(), size, option1, option2, option3, option4, &result), this);
  return HostShapePtr(result, false);
}

inline LONG HostShapes::GetCount() {
  LONG result = 0;
  CheckHResult(raw_GetCount(&result), this);
  return result;
}
inline HostShapePtr HostShapes::Item(const _variant_t& index) {
  HostShape* result = nullptr;
  // _variant_t is a VARIANT, so it binds to the raw method's const VARIANT& with no copy.
  CheckHResult(raw_Item(index, &result), this);
  return HostShapePtr(result, false);
}
inline HostShapeRangePtr HostShapes::GetAll() {
  HostShapeRange* result = nullptr;
  // Snapshot of the layer's shapes in their current order.
  CheckHResult(raw_GetAll(&result), this);
  return HostShapeRangePtr(result, false);
}

inline LONG HostShapeRange::GetCount() {
  LONG result = 0;
  CheckHResult(raw_GetCount(&result), this);
  return result;
}
inline HostShapesPtr HostShapeRange::GetShapes() {
  HostShapes* result = nullptr;
  CheckHResult(raw_GetShapes(&result), this);
  return HostShapesPtr(result, false);
}
inline HostShapePtr HostShapeRange::Item(LONG index) {
  HostShape* result = nullptr;
  // Index from 1 as a plain LONG; it is not checked here.
  CheckHResult(raw_Item(index, &result), this);
  return HostShapePtr(result, false);
}
// Removes every member shape from the document.
inline void HostShapeRange::Delete() { CheckHResult(raw_Delete(), this); }
inline HostShapePtr HostShapeRange::Combine() {
  HostShape* result = nullptr;
  // The returned curve is the only handle left on the combined geometry, since the range's members
  // are gone.
  CheckHResult(raw_Combine(&result), this);
  return HostShapePtr(result, false);
}
// Identity is kept, so handles already held on the members stay usable afterwards.
inline void HostShapeRange::ConvertToCurves() { CheckHResult(raw_ConvertToCurves(), this); }
inline HostShapeRangePtr HostShapeRange::UngroupAll() {
  HostShapeRange* result = nullptr;
  // Returns the shapes left once every group is dissolved.
  CheckHResult(raw_UngroupAll(&result), this);
  return HostShapeRangePtr(result, false);
}
// Each member curve is replaced by its pieces in place.
inline void HostShapeRange::BreakApart() { CheckHResult(raw_BreakApart(), this); }
inline HostShapeRangePtr HostShapeRange::BreakApartToRange() {
  HostShapeRange* result = nullptr;
  CheckHResult(raw_BreakApartToRange(&result), this);
  return HostShapeRangePtr(result, false);
}
inline HostShapePtr HostShapeRange::GroupToShape() {
  HostShape* result = nullptr;
  CheckHResult(raw_GroupToShape(&result), this);
  return HostShapePtr(result, false);
}
inline void HostShapeRange::AddToSelection() { CheckHResult(raw_AddToSelection(), this); }
inline void HostShapeRange::RemoveFromSelection() { CheckHResult(raw_RemoveFromSelection(), this); }
inline void HostShapeRange::CreateSelection() { CheckHResult(raw_CreateSelection(), this); }
inline double HostShapeRange::GetSizeWidth() {
  double result = 0;
  CheckHResult(raw_GetSizeWidth(&result), this);
  return result;
}
inline double HostShapeRange::GetSizeHeight() {
  double result = 0;
  CheckHResult(raw_GetSizeHeight(&result), this);
  return result;
}
inline void HostShapeRange::SetPositionAt(LONG reference, double x, double y) { CheckHResult(raw_SetPositionAt(reference, x, y), this); }
// The copies come back unselected, each moved on from the one before.
inline HostShapeRangePtr HostShapeRange::StepAndRepeat(LONG copies, double distanceX, double distanceY, LONG modeX, LONG directionX, LONG modeY, LONG directionY) {
  HostShapeRange* result = nullptr;
  CheckHResult(raw_StepAndRepeat(copies, distanceX, distanceY, modeX, directionX, modeY, directionY, &result), this);
  return HostShapeRangePtr(result, false);
}

// Read this before GetCurve; a shape that is not a curve gives a null curve.
inline LONG HostShape::GetType() {
  LONG result = 0;
  CheckHResult(raw_GetType(&result), this);
  return result;
}
inline HostCurvePtr HostShape::GetCurve() {
  HostCurve* result = nullptr;
  // Null for shapes that are not curves, so test the pointer before walking it.
  CheckHResult(raw_GetCurve(&result), this);
  return HostCurvePtr(result, false);
}
inline HostOutlinePtr HostShape::GetOutline() {
  HostOutline* result = nullptr;
  CheckHResult(raw_GetOutline(&result), this);
  return HostOutlinePtr(result, false);
}
inline HostFillPtr HostShape::GetFill() {
  HostFill* result = nullptr;
  CheckHResult(raw_GetFill(&result), this);
  return HostFillPtr(result, false);
}
inline HostLayerPtr HostShape::GetLayer() {
  HostLayer* result = nullptr;
  CheckHResult(raw_GetLayer(&result), this);
  return HostLayerPtr(result, false);
}
// For the selection object these are the selected shapes, and for a group its members.
inline HostShapesPtr HostShape::GetChildShapes() {
  HostShapes* result = nullptr;
  CheckHResult(raw_GetChildShapes(&result), this);
  return HostShapesPtr(result, false);
}
inline double HostShape::GetCenterX() {
  double result = 0;
  CheckHResult(raw_GetCenterX(&result), this);
  return result;
}
inline double HostShape::GetCenterY() {
  double result = 0;
  CheckHResult(raw_GetCenterY(&result), this);
  return result;
}
inline double HostShape::GetPositionX() {
  double result = 0;
  CheckHResult(raw_GetPositionX(&result), this);
  return result;
}
// The top edge's y; subtract GetSizeHeight for the bottom.
inline double HostShape::GetPositionY() {
  double result = 0;
  CheckHResult(raw_GetPositionY(&result), this);
  return result;
}
inline double HostShape::GetSizeWidth() {
  double result = 0;
  CheckHResult(raw_GetSizeWidth(&result), this);
  return result;
}
inline double HostShape::GetSizeHeight() {
  double result = 0;
  CheckHResult(raw_GetSizeHeight(&result), this);
  return result;
}
// With reference 3, (x, y) becomes the box's new top-left corner.
inline void HostShape::SetPositionAt(LONG reference, double x, double y) { CheckHResult(raw_SetPositionAt(reference, x, y), this); }
// Scales the shape while its top-left corner stays put.
inline void HostShape::SetSize(double width, double height) { CheckHResult(raw_SetSize(width, height), this); }
// Degrees, counter-clockwise, about the box centre.
inline void HostShape::Rotate(double degrees) { CheckHResult(raw_Rotate(degrees), this); }
inline void HostShape::Flip(LONG axes) { CheckHResult(raw_Flip(axes), this); }
inline void HostShape::AddToSelection() { CheckHResult(raw_AddToSelection(), this); }
// Meant for the selection object; the result puts the last selected shape's sub-paths first.
inline HostShapePtr HostShape::Combine() {
  HostShape* result = nullptr;
  CheckHResult(raw_Combine(&result), this);
  return HostShapePtr(result, false);
}
// Converts in place; the handle stays the same.
inline void HostShape::ConvertToCurves() { CheckHResult(raw_ConvertToCurves(), this); }
inline void HostShape::Ungroup() { CheckHResult(raw_Ungroup(), this); }
inline IDispatchPtr HostShape::ProbeShape() {
  IDispatch* result = nullptr;
  CheckHResult(raw_ProbeShape(&result), this);
  // The plain IDispatch result is owned like any other.
  return IDispatchPtr(result, false);
}
// The smart pointer's own reference stays until it goes out of scope.
inline void HostShape::Delete() { CheckHResult(raw_Delete(), this); }

inline HostSegmentsPtr HostCurve::GetSegments() {
  HostSegments* result = nullptr;
  CheckHResult(raw_GetSegments(&result), this);
  // Segments come sub-path by sub-path in one flat list, indexed from 1.
  return HostSegmentsPtr(result, false);
}
inline HostSubPathsPtr HostCurve::GetSubPaths() {
  HostSubPaths* result = nullptr;
  CheckHResult(raw_GetSubPaths(&result), this);
  return HostSubPathsPtr(result, false);
}
// Acts in place on the curve.
inline void HostCurve::ReverseDirection() { CheckHResult(raw_ReverseDirection(), this); }
inline void HostCurve::SetCurveFlag(LONG flag) { CheckHResult(raw_SetCurveFlag(flag), this); }

inline LONG HostSegments::GetCount() {
  LONG result = 0;
  CheckHResult(raw_GetCount(&result), this);
  return result;
}
inline HostSegmentPtr HostSegments::Item(LONG index) {
  HostSegment* result = nullptr;
  // Index from 1, passed as a plain LONG and not checked here.
  CheckHResult(raw_Item(index, &result), this);
  return HostSegmentPtr(result, false);
}
inline HostSegmentPtr HostSegments::GetFirstSegment() {
  HostSegment* result = nullptr;
  CheckHResult(raw_GetFirstSegment(&result), this);
  return HostSegmentPtr(result, false);
}
inline HostSegmentPtr HostSegments::GetLastSegment() {
  HostSegment* result = nullptr;
  // The last segment of a closed sub-path ends on its first node.
  CheckHResult(raw_GetLastSegment(&result), this);
  return HostSegmentPtr(result, false);
}

inline HostNodePtr HostSegment::GetStartNode() {
  HostNode* result = nullptr;
  CheckHResult(raw_GetStartNode(&result), this);
  // The node object is owned by the returned pointer.
  return HostNodePtr(result, false);
}
inline HostNodePtr HostSegment::GetEndNode() {
  HostNode* result = nullptr;
  CheckHResult(raw_GetEndNode(&result), this);
  return HostNodePtr(result, false);
}
inline LONG HostSegment::GetSegmentType() {
  LONG result = 0;
  // 0 straight, 1 cubic; the value is not checked here.
  CheckHResult(raw_GetSegmentType(&result), this);
  return result;
}
inline double HostSegment::GetControl1X() {
  double result = 0;
  CheckHResult(raw_GetControl1X(&result), this);
  return result;
}
inline double HostSegment::GetControl1Y() {
  double result = 0;
  CheckHResult(raw_GetControl1Y(&result), this);
  return result;
}
inline double HostSegment::GetControl2X() {
  double result = 0;
  CheckHResult(raw_GetControl2X(&result), this);
  return result;
}
inline double HostSegment::GetControl2Y() {
  double result = 0;
  CheckHResult(raw_GetControl2Y(&result), this);
  return result;
}

inline double HostNode::GetPositionX() {
  double result = 0;
  CheckHResult(raw_GetPositionX(&result), this);
  return result;
}
inline double HostNode::GetPositionY() {
  double result = 0;
  CheckHResult(raw_GetPositionY(&result), this);
  return result;
}
// Moves the node, and the control points next to it move along.
inline void HostNode::SetPosition(double x, double y) { CheckHResult(raw_SetPosition(x, y), this); }
// other is lent for the call; both nodes' handles stay owned by their own smart pointers.
inline void HostNode::JoinWith(HostNode* other) { CheckHResult(raw_JoinWith(other), this); }

inline LONG HostSubPaths::GetCount() {
  LONG result = 0;
  // Counts the curve's sub-paths as they stand at the call.
  CheckHResult(raw_GetCount(&result), this);
  return result;
}
inline HostSubPathPtr HostSubPaths::GetFirstSubPath() {
  HostSubPath* result = nullptr;
  CheckHResult(raw_GetFirstSubPath(&result), this);
  return HostSubPathPtr(result, false);
}

inline HostSubPathPtr HostSubPath::GetNextSubPath() {
  HostSubPath* result = nullptr;
  // Null after the last sub-path, which ends the walk.
  CheckHResult(raw_GetNextSubPath(&result), this);
  return HostSubPathPtr(result, false);
}
inline HostNodePtr HostSubPath::GetStartNode() {
  HostNode* result = nullptr;
  CheckHResult(raw_GetStartNode(&result), this);
  return HostNodePtr(result, false);
}
inline HostNodePtr HostSubPath::GetEndNode() {
  HostNode* result = nullptr;
  CheckHResult(raw_GetEndNode(&result), this);
  return HostNodePtr(result, false);
}

// width reaches the host unchecked; it does not change GetSizeWidth.
inline void HostOutline::SetWidth(double width) { CheckHResult(raw_SetWidth(width), this); }
inline double HostOutline::GetWidth() {
  double result = 0;
  CheckHResult(raw_GetWidth(&result), this);
  return result;
}
inline HostColorPtr HostOutline::GetColor() {
  HostColor* result = nullptr;
  CheckHResult(raw_GetColor(&result), this);
  return HostColorPtr(result, false);
}
inline void HostOutline::SetNoOutline() { CheckHResult(raw_SetNoOutline(), this); }
// 1 drawn, 0 none, as the host reports it.
inline LONG HostOutline::GetOutlineKind() {
  LONG result = 0;
  CheckHResult(raw_GetOutlineKind(&result), this);
  return result;
}
inline HostOutlineStylePtr HostOutline::GetStyle() {
  HostOutlineStyle* result = nullptr;
  CheckHResult(raw_GetStyle(&result), this);
  return HostOutlineStylePtr(result, false);
}

inline LONG HostOutlineStyle::GetDashCount() {
  LONG result = 0;
  CheckHResult(raw_GetDashCount(&result), this);
  return result;
}
// index runs from 1 to GetDashCount and reaches the host unchecked.
inline LONG HostOutlineStyle::GetDashLength(LONG index) {
  LONG result = 0;
  CheckHResult(raw_GetDashLength(index, &result), this);
  return result;
}
inline LONG HostOutlineStyle::GetGapLength(LONG index) {
  LONG result = 0;
  CheckHResult(raw_GetGapLength(index, &result), this);
  return result;
}

inline HostColorPtr HostFill::GetColor() {
  HostColor* result = nullptr;
  // The returned colour is live, so SetCmyk on it makes the fill uniform.
  CheckHResult(raw_GetColor(&result), this);
  return HostColorPtr(result, false);
}
inline void HostFill::SetNoFill() { CheckHResult(raw_SetNoFill(), this); }

// The four channels reach the host unchecked.
inline void HostColor::SetCmyk(LONG cyan, LONG magenta, LONG yellow, LONG black) { CheckHResult(raw_SetCmyk(cyan, magenta, yellow, black), this); }
// Compare against 2 before reading the channels as CMYK.
inline LONG HostColor::GetColorModel() {
  LONG result = 0;
  CheckHResult(raw_GetColorModel(&result), this);
  return result;
}
inline LONG HostColor::GetCyan() {
  LONG result = 0;
  CheckHResult(raw_GetCyan(&result), this);
  return result;
}
inline LONG HostColor::GetMagenta() {
  LONG result = 0;
  CheckHResult(raw_GetMagenta(&result), this);
  return result;
}
inline LONG HostColor::GetYellow() {
  LONG result = 0;
  CheckHResult(raw_GetYellow(&result), this);
  return result;
}
inline LONG HostColor::GetBlack() {
  LONG result = 0;
  CheckHResult(raw_GetBlack(&result), this);
  return result;
}

// Refreshes the one window it is called on.
inline void HostWindow::RefreshWindow() { CheckHResult(raw_RefreshWindow(), this); }

// Each setter reaches the host unchecked; CreateDocument reads the record when it runs.
inline void HostDocumentOptions::SetDocumentOption(LONG option) { CheckHResult(raw_SetDocumentOption(option), this); }
inline void HostDocumentOptions::SetWidth(double width) { CheckHResult(raw_SetWidth(width), this); }
inline void HostDocumentOptions::SetHeight(double height) { CheckHResult(raw_SetHeight(height), this); }
inline void HostDocumentOptions::SetResolution(double dpi) { CheckHResult(raw_SetResolution(dpi), this); }

// Same pattern for every option: forward one value, then check the status.
inline void HostPdfSettings::SetPdfOption01(LONG value) { CheckHResult(raw_SetPdfOption01(value), this); }
// The string option lends its BSTR for the call.
inline void HostPdfSettings::SetPdfOption02(const _bstr_t& value) { CheckHResult(raw_SetPdfOption02(value.GetBSTR()), this); }
inline void HostPdfSettings::SetPdfOption03(const _bstr_t& value) { CheckHResult(raw_SetPdfOption03(value.GetBSTR()), this); }
inline void HostPdfSettings::SetPdfOption04(const _bstr_t& value) { CheckHResult(raw_SetPdfOption04(value.GetBSTR()), this); }
inline void HostPdfSettings::SetPdfOption05(const _bstr_t& value) { CheckHResult(raw_SetPdfOption05(value.GetBSTR()), this); }
inline void HostPdfSettings::SetPdfOption06(LONG value) { CheckHResult(raw_SetPdfOption06(value), this); }
inline void HostPdfSettings::SetPdfOption07(LONG value) { CheckHResult(raw_SetPdfOption07(value), this); }
inline void HostPdfSettings::SetPdfOption08(LONG value) { CheckHResult(raw_SetPdfOption08(value), this); }
inline void HostPdfSettings::SetPdfOption09(LONG value) { CheckHResult(raw_SetPdfOption09(value), this); }
inline void HostPdfSettings::SetPdfOption10(LONG value) { CheckHResult(raw_SetPdfOption10(value), this); }
inline void HostPdfSettings::SetPdfOption11(LONG value) { CheckHResult(raw_SetPdfOption11(value), this); }
inline void HostPdfSettings::SetPdfOption12(LONG value) { CheckHResult(raw_SetPdfOption12(value), this); }
inline void HostPdfSettings::SetPdfOption13(LONG value) { CheckHResult(raw_SetPdfOption13(value), this); }
inline void HostPdfSettings::SetPdfOption14(LONG value) { CheckHResult(raw_SetPdfOption14(value), this); }
inline void HostPdfSettings::SetPdfOption15(LONG value) { CheckHResult(raw_SetPdfOption15(value), this); }
inline void HostPdfSettings::SetPdfOption16(LONG value) { CheckHResult(raw_SetPdfOption16(value), this); }
inline void HostPdfSettings::SetPdfOption17(LONG value) { CheckHResult(raw_SetPdfOption17(value), this); }
inline void HostPdfSettings::SetPdfOption18(LONG value) { CheckHResult(raw_SetPdfOption18(value), this); }
inline void HostPdfSettings::SetPdfOption19(LONG value) { CheckHResult(raw_SetPdfOption19(value), this); }
inline void HostPdfSettings::SetPdfOption20(LONG value) { CheckHResult(raw_SetPdfOption20(value), this); }
inline void HostPdfSettings::SetPdfOption21(LONG value) { CheckHResult(raw_SetPdfOption21(value), this); }
inline void HostPdfSettings::SetPdfOption22(LONG value) { CheckHResult(raw_SetPdfOption22(value), this); }
inline void HostPdfSettings::SetPdfOption23(LONG value) { CheckHResult(raw_SetPdfOption23(value), this); }
inline void HostPdfSettings::SetPdfOption24(LONG value) { CheckHResult(raw_SetPdfOption24(value), this); }
inline void HostPdfSettings::SetPdfOption25(LONG value) { CheckHResult(raw_SetPdfOption25(value), this); }
inline void HostPdfSettings::SetPdfOption26(LONG value) { CheckHResult(raw_SetPdfOption26(value), this); }
inline void HostPdfSettings::SetPdfOption27(LONG value) { CheckHResult(raw_SetPdfOption27(value), this); }
inline void HostPdfSettings::SetPdfOption28(LONG value) { CheckHResult(raw_SetPdfOption28(value), this); }
inline void HostPdfSettings::SetPdfOption30(LONG value) { CheckHResult(raw_SetPdfOption30(value), this); }
inline void HostPdfSettings::SetPdfOption31(LONG value) { CheckHResult(raw_SetPdfOption31(value), this); }
inline void HostPdfSettings::SetPdfOption32(LONG value) { CheckHResult(raw_SetPdfOption32(value), this); }
inline void HostPdfSettings::SetPdfOption33(LONG value) { CheckHResult(raw_SetPdfOption33(value), this); }
inline void HostPdfSettings::SetPdfOption34(LONG value) { CheckHResult(raw_SetPdfOption34(value), this); }
inline void HostPdfSettings::SetPdfOption35(LONG value) { CheckHResult(raw_SetPdfOption35(value), this); }
inline void HostPdfSettings::SetPdfOption36(LONG value) { CheckHResult(raw_SetPdfOption36(value), this); }
inline void HostPdfSettings::SetPdfOption37(LONG value) { CheckHResult(raw_SetPdfOption37(value), this); }
inline void HostPdfSettings::SetPdfOption38(LONG value) { CheckHResult(raw_SetPdfOption38(value), this); }
inline void HostPdfSettings::SetPdfOption39(LONG value) { CheckHResult(raw_SetPdfOption39(value), this); }
inline void HostPdfSettings::SetPdfOption40(LONG value) { CheckHResult(raw_SetPdfOption40(value), this); }
inline void HostPdfSettings::SetPdfOption41(LONG value) { CheckHResult(raw_SetPdfOption41(value), this); }
inline void HostPdfSettings::SetPdfOption42(LONG value) { CheckHResult(raw_SetPdfOption42(value), this); }
inline void HostPdfSettings::SetPdfOption43(LONG value) { CheckHResult(raw_SetPdfOption43(value), this); }
inline void HostPdfSettings::SetPdfOption44(const _bstr_t& value) { CheckHResult(raw_SetPdfOption44(value.GetBSTR()), this); }
inline void HostPdfSettings::SetPdfOption45(LONG value) { CheckHResult(raw_SetPdfOption45(value), this); }
inline void HostPdfSettings::SetPdfOption46(LONG value) { CheckHResult(raw_SetPdfOption46(value), this); }
inline void HostPdfSettings::SetPdfOption47(LONG value) { CheckHResult(raw_SetPdfOption47(value), this); }
inline void HostPdfSettings::SetPdfOption48(LONG value) { CheckHResult(raw_SetPdfOption48(value), this); }
inline void HostPdfSettings::SetPdfOption49(LONG value) { CheckHResult(raw_SetPdfOption49(value), this); }
inline void HostPdfSettings::SetPdfOption50(LONG value) { CheckHResult(raw_SetPdfOption50(value), this); }
inline void HostPdfSettings::SetPdfOption51(const _bstr_t& value) { CheckHResult(raw_SetPdfOption51(value.GetBSTR()), this); }
inline void HostPdfSettings::SetPdfOption52(const _bstr_t& value) { CheckHResult(raw_SetPdfOption52(value.GetBSTR()), this); }
inline void HostPdfSettings::SetPdfOption54(LONG value) { CheckHResult(raw_SetPdfOption54(value), this); }
inline void HostPdfSettings::SetPdfOption55(LONG value) { CheckHResult(raw_SetPdfOption55(value), this); }
inline void HostPdfSettings::SetPdfOption56(LONG value) { CheckHResult(raw_SetPdfOption56(value), this); }

inline LONG HostCommandBars::GetCount() {
  LONG result = 0;
  CheckHResult(raw_GetCount(&result), this);
  return result;
}
inline HostCommandBarPtr HostCommandBars::Item(const _variant_t& index) {
  HostCommandBar* result = nullptr;
  // A name that is not there fails, so this raises instead of returning null.
  CheckHResult(raw_Item(index, &result), this);
  return HostCommandBarPtr(result, false);
}
inline HostCommandBarPtr HostCommandBars::AddCommandBar(const _bstr_t& name, LONG position, VARIANT_BOOL temporary) {
  HostCommandBar* result = nullptr;
  // temporary is a VARIANT_BOOL, so true is -1.
  CheckHResult(raw_AddCommandBar(name.GetBSTR(), position, temporary, &result), this);
  return HostCommandBarPtr(result, false);
}

inline _bstr_t HostCommandBar::GetName() {
  BSTR result = nullptr;
  CheckHResult(raw_GetName(&result), this);
  return _bstr_t(result, false);
}
inline HostControlsPtr HostCommandBar::GetControls() {
  HostControls* result = nullptr;
  // The returned collection is live.
  CheckHResult(raw_GetControls(&result), this);
  return HostControlsPtr(result, false);
}

inline LONG HostControls::GetCount() {
  LONG result = 0;
  CheckHResult(raw_GetCount(&result), this);
  return result;
}
inline HostControlPtr HostControls::Item(LONG index) {
  HostControl* result = nullptr;
  // Index from 1; it is not checked here.
  CheckHResult(raw_Item(index, &result), this);
  return HostControlPtr(result, false);
}
// Remove takes an index from 1.
inline void HostControls::Remove(LONG index) { CheckHResult(raw_Remove(index), this); }
inline HostControlPtr HostControls::AddCustomButton(const _bstr_t& categoryId, const _bstr_t& commandId, LONG index, VARIANT_BOOL temporary) {
  HostControl* result = nullptr;
  // The new control is placed at index, and the controls after it move down the bar.
  CheckHResult(raw_AddCustomButton(categoryId.GetBSTR(), commandId.GetBSTR(), index, temporary, &result), this);
  return HostControlPtr(result, false);
}

inline _bstr_t HostControl::GetCommandId() {
  BSTR result = nullptr;
  CheckHResult(raw_GetCommandId(&result), this);
  return _bstr_t(result, false);
}
// path is lent; the icon file is read by the host.
inline void HostControl::SetIconFromFile(const _bstr_t& path) { CheckHResult(raw_SetIconFromFile(path.GetBSTR()), this); }

// These last wrappers keep the same pattern. Their order here does not matter, because every
// interface is complete by now.
inline HostImportOptionsPtr HostApplication::CreateImportOptions() {
  HostImportOptions* result = nullptr;
  CheckHResult(raw_CreateImportOptions(&result), this);
  return HostImportOptionsPtr(result, false);
}
inline HostExportFilterPtr HostDocument::ExportBitmap(const _bstr_t& path, LONG filter, LONG range, LONG imageType, LONG width, LONG height, LONG resolutionX, LONG resolutionY, LONG antiAliasing, VARIANT_BOOL dithered, VARIANT_BOOL transparent, VARIANT_BOOL colorProfile, VARIANT_BOOL layers, LONG compression, IDispatch* paletteOptions, IDispatch* area) {
  HostExportFilter* result = nullptr;
  // All sixteen inputs pass through unchanged and path is lent. The file is finished only after
  // FinishExport on the returned filter, so the filter must be kept until then.
  CheckHResult(raw_ExportBitmap(path.GetBSTR(), filter, range, imageType, width, height, resolutionX, resolutionY, antiAliasing, dithered, transparent, colorProfile, layers, compression, paletteOptions, area, &result), this);
  return HostExportFilterPtr(result, false);
}
inline HostImportFilterPtr HostLayer::ImportFile(const _bstr_t& path, LONG filter, HostImportOptions* options) {
  HostImportFilter* result = nullptr;
  // The import is not finished until FinishImport on the returned filter, so the filter must be
  // kept until then.
  CheckHResult(raw_ImportFile(path.GetBSTR(), filter, options, &result), this);
  return HostImportFilterPtr(result, false);
}
inline HostShapePtr HostShapeRange::CreateBoundary(double x, double y, LONG placeOnTop, VARIANT_BOOL deleteSource) {
  HostShape* result = nullptr;
  // The boundary lands on the active layer, so activate the target layer before calling.
  CheckHResult(raw_CreateBoundary(x, y, placeOnTop, deleteSource, &result), this);
  return HostShapePtr(result, false);
}
// mode reaches the host unchecked.
inline void HostShapeRange::SetRangeMode(LONG mode) { CheckHResult(raw_SetRangeMode(mode), this); }
inline void HostShapeRange::ProcessSeparated() { CheckHResult(raw_ProcessSeparated(), this); }
inline HostBitmapPtr HostShape::GetBitmap() {
  HostBitmap* result = nullptr;
  CheckHResult(raw_GetBitmap(&result), this);
  return HostBitmapPtr(result, false);
}
inline HostShapePtr HostShape::CopyToLayer(HostLayer* layer) {
  HostShape* result = nullptr;
  CheckHResult(raw_CopyToLayer(layer, &result), this);
  return HostShapePtr(result, false);
}
// layer is lent; the shape is appended after the layer's existing shapes.
inline void HostShape::MoveToLayer(HostLayer* layer) { CheckHResult(raw_MoveToLayer(layer), this); }
inline HostEffectPtr HostShape::CreateContour(LONG direction, double distance, LONG steps, LONG blend, HostColor* color, IDispatch* fillColor, IDispatch* endColor, LONG spacing, LONG acceleration, LONG endCapType, LONG cornerType, double miterLimit) {
  HostEffect* result = nullptr;
  // color is lent, and fillColor and endColor may be any dispatch object. Keep the returned effect
  // for Separate.
  CheckHResult(raw_CreateContour(direction, distance, steps, blend, color, fillColor, endColor, spacing, acceleration, endCapType, cornerType, miterLimit, &result), this);
  return HostEffectPtr(result, false);
}
inline HostShapePtr HostShape::Weld(HostShape* target, VARIANT_BOOL leaveSource, VARIANT_BOOL leaveTarget) {
  HostShape* result = nullptr;
  CheckHResult(raw_Weld(target, leaveSource, leaveTarget, &result), this);
  // With both flags 0 the inputs are gone and only the returned shape remains.
  return HostShapePtr(result, false);
}
inline HostShapeRangePtr HostEffect::Separate() {
  HostShapeRange* result = nullptr;
  // The rings come outer first, as closed curves on the contoured shape's layer.
  CheckHResult(raw_Separate(&result), this);
  return HostShapeRangePtr(result, false);
}
inline HostTracePtr HostBitmap::Trace(LONG type, LONG smoothing, LONG detail, LONG colorCount, LONG colorMode, LONG palette, VARIANT_BOOL keepOriginal, VARIANT_BOOL removeBackground, VARIANT_BOOL removeEntireBackground) {
  HostTrace* result = nullptr;
  // The trace only runs at HostTrace::Finish; this returns the job.
  CheckHResult(raw_Trace(type, smoothing, detail, colorCount, colorMode, palette, keepOriginal, removeBackground, removeEntireBackground, &result), this);
  return HostTracePtr(result, false);
}
// Every trace setter changes the pending job and must come before Finish.
inline void HostTrace::SetDetail(LONG value) { CheckHResult(raw_SetDetail(value), this); }
inline void HostTrace::SetSmoothing(LONG value) { CheckHResult(raw_SetSmoothing(value), this); }
inline void HostTrace::SetCornerSmoothness(LONG value) { CheckHResult(raw_SetCornerSmoothness(value), this); }
inline void HostTrace::SetTraceFlag(VARIANT_BOOL value) { CheckHResult(raw_SetTraceFlag(value), this); }
inline HostShapeRangePtr HostTrace::Finish() {
  HostShapeRange* result = nullptr;
  // An empty range when nothing in the picture is dark, so check the count before reading Item(1).
  CheckHResult(raw_Finish(&result), this);
  return HostShapeRangePtr(result, false);
}
// Both options are set before the record goes to ImportFile.
inline void HostImportOptions::SetImportOptionA(LONG value) { CheckHResult(raw_SetImportOptionA(value), this); }
inline void HostImportOptions::SetImportOptionB(LONG value) { CheckHResult(raw_SetImportOptionB(value), this); }
// Status-checked like every call, so a failed export raises rather than returning as if the file
// were complete.
inline void HostExportFilter::FinishExport() { CheckHResult(raw_FinishExport(), this); }
// When this returns, the picture is on the layer and is the active shape.
inline void HostImportFilter::FinishImport() { CheckHResult(raw_FinishImport(), this); }
