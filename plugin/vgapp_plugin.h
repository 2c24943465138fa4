#pragma once
// The plug-in object: the COM object the host drives (IVGAppPlugin, also its event sink) and,
// at the same time, the in-memory settings record every command reads. Its fields are public
// because the commands read them directly.
//
// Units: every length is a double in inches. Settings keys hold millimetres; LoadSettings
// divides by 25.4 and SaveSettings multiplies back.
#include <cstdint>

#include "host/host.h"
#include "platform/comdef.h"
#include "plugin/cmyk_color.h"
#include "plugin/edition.h"
#include "plugin/layer_names.h"
#include "plugin/units.h"

class CVGAppPlugin final : public VGCore::IVGAppPlugin {
 public:
  explicit CVGAppPlugin(const EditionDescription& edition);
  CVGAppPlugin(const CVGAppPlugin&) = delete;
  CVGAppPlugin& operator=(const CVGAppPlugin&) = delete;

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch: no type information and no names; Invoke takes the host's event numbers.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override;
  // IVGAppPlugin
  HRESULT STDMETHODCALLTYPE OnLoad(HostApplication* app) override;
  HRESULT STDMETHODCALLTYPE OnNotifyA() override;
  HRESULT STDMETHODCALLTYPE OnNotifyB() override;
  HRESULT STDMETHODCALLTYPE OnUnload() override;

  // The edition this object plays; fixed for its life.
  const EditionDescription& edition;
  // Set by LoadSettings: until then the record holds construction values, which the unload
  // must not write over the user's file.
  bool settingsLoaded = false;

  HostApplicationPtr application;
  std::uint32_t refCount = 1;
  std::int32_t eventCookie = 0;
  bool commandsEnabled = false;
  char LANGUAGE[8] = "EN";
  const char* assistLayerName = kEnglishLayerNames.assist;
  const char* markLayerName = kEnglishLayerNames.mark;
  const char* extraLayerName = kEnglishLayerNames.extra;
  const char* qrLabelPrefix = kEnglishLayerNames.qrLabelPrefix;
  const char* cutLayerName = kEnglishLayerNames.cut;
  const char* creaseLayerName = kEnglishLayerNames.crease;
  double pageWidth = Millimetres(210);
  double pageHeight = Millimetres(297);
  double TOP_BLANK = Millimetres(9);
  double LEFT_BLANK = Millimetres(9);
  double RIGHT_BLANK = Millimetres(9);
  double BOTTOM_BLANK = Millimetres(9);
  std::int32_t MARK_POINT_MODE = 0;  // 0 four circle marks, 1 two at the top corners, else none
  bool PAGE_SEG_ENABLE = false;
  double PAGE_SEG_LEN = Millimetres(100);
  double PAGE_SEG_OVERCUT = 0;
  bool AUTO_SORT_ENABLE = false;
  bool splitDashes = true;
  bool KNIFE_OFFSET_ENABLE = false;
  double KNIFE_OFFSET = Millimetres(0.3);
  bool CLOSE_OFFSET_ENABLE = false;
  double CLOSE_OFFSET = Millimetres(0.5);
  double DIAMETER = Millimetres(5);
  double QR_SIZE = Millimetres(10);
  double QR_DIST_X = Millimetres(0.5);
  double QR_DIST_Y = 0;
  bool QR_DIAGONAL = false;
  double frameInset = Millimetres(2.5);
  double marginTop = Millimetres(2.5);
  double marginLeft = Millimetres(2.5);
  double marginRight = Millimetres(2.5);
  double marginBottom = Millimetres(2.5);
  double guideGap = Millimetres(0.5);
  double assistLineWidth = Millimetres(0.25);
  // Right-angle marks: arm lengths and stroke drawn, size as measured back from the page.
  double markArmLengthX = Millimetres(9);
  double markArmLengthY = Millimetres(9);
  double markWidth = Millimetres(9);
  double markHeight = Millimetres(9);
  double markLineWidth = Millimetres(0.5);
  double tickGap = Millimetres(1);
  double duplicateTolerance = Millimetres(0.25);
  double reconnectTolerance = Millimetres(0.25);
  bool PS_HEADER = true;
  std::int16_t OUTLINE_MODE = 0;  // 0 contour, anything else trace
  std::uint8_t THRESHOLD = 240;
  std::int16_t TRACE_DETAIL = 50;
  std::int16_t TRACE_SMOOTHING = 25;
  std::int16_t TRACE_CORNERSMOOTH = 50;
  bool filterTraceBitmap = true;
  double OUTLINE_OFFSET = 0;  // signed
  bool ONLY_OUTSIDE = true;
  bool traceFlag = true;
  CmykColor assistColor{0, 50, 0, 0};
  CmykColor markColor{0, 0, 0, 100};

 private:
  ~CVGAppPlugin();  // only the last Release frees the object
  // The edition's modeless windows go before the object does.
  void CloseWindows() noexcept;
};

// The window message "TAVRO_FILE_UPDATE", registered by AttachPlugin.
extern UINT g_fileUpdateMessage;

// The body of the exported AttachPlugin: creates the one object of the edition with count 1
// and registers the window message. Returns 0x100, also when the object cannot be allocated
// (then *out is null and nothing is registered).
std::int32_t AttachPluginFor(const EditionDescription& edition, VGCore::IVGAppPlugin** out);
