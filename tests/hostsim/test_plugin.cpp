// A tiny plug-in for the loader tests: one command "Test_Hello" on the bar "Test Bar", which draws
// a 1 x 1 inch square on the active layer. TEST_PLUGIN_VARIANT picks a misbehaving variant:
// 1 gives no object, 2 a failing AttachPlugin result, 3 a failing OnLoad, 4 a command that
// stops on an exception after drawing, which it catches and tells the debugger.
#include <atomic>

#include "host/host.h"
#include "platform/debugapi.h"

#ifndef TEST_PLUGIN_VARIANT
#define TEST_PLUGIN_VARIANT 0
#endif

namespace {

constexpr const char16_t* kCommand = u"Test_Hello";
constexpr const char16_t* kBar = u"Test Bar";

// True only for a BSTR variant whose text equals kCommand; the BSTR is copied into a _bstr_t
// before the comparison.
bool IsCommand(const VARIANT& v) { return v.vt == VT_BSTR && _bstr_t(v.bstrVal, true) == _bstr_t(kCommand); }

class TestPlugin : public VGCore::IVGAppPlugin {
 public:
  virtual ~TestPlugin() = default;

  HRESULT QueryInterface(REFIID riid, void** object) override {
    // The three interfaces are all answered with this object and one added reference, which the
    // caller must release; any other id clears *object.
    if (riid == IUnknown::iid || riid == IDispatch::iid || riid == VGCore::IVGAppPlugin::iid) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is read into `left` before a possible delete, so nothing touches members after the
    // object is gone.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }

  // Every call returns S_OK; a COM error raised while handling an id is swallowed and only leaves
  // enabled_ or the page as far as it got.
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override {
    try {
      switch (id) {
        case 1: case 7: case 8: case 15: case 16:
          // enabled_ is true only with an application, an active document and an active page; id
          // 21 reports this cached value.
          enabled_ = app_ && app_->GetActiveDocument() && app_->GetActiveDocument()->GetActivePage();
          break;
        case 20:
          if (params && params->cArgs == 1 && IsCommand(params->rgvarg[0]))
          {
            app_->GetActiveDocument()->GetActivePage()->GetActiveLayer()->CreateRectangle(1, 2, 2, 1, 0, 0, 0, 0);
            // Variant 4 throws after the rectangle is created, so the drawing stays and the int
            // handler below reports the stop.
            if (TEST_PLUGIN_VARIANT == 4) throw 4;
          }
          break;
        // DISPPARAMS holds arguments in reverse order, so rgvarg[2] is the first (the command
        // name) and rgvarg[1] the by-reference bool it fills.
        case 21:
          if (params && params->cArgs == 3 && IsCommand(params->rgvarg[2]) &&
              params->rgvarg[1].vt == (VT_BOOL | VT_BYREF))
            *params->rgvarg[1].pboolVal = enabled_ ? VARIANT_TRUE : VARIANT_FALSE;
          break;
        default:
          break;
      }
    } catch (const _com_error&) {
    } catch (int) {
      OutputDebugStringW(u"Test Bar: Test_Hello stopped: on purpose");
    }
    return S_OK;
  }

  HRESULT OnLoad(HostApplication* application) override {
    // Variant 3 fails before anything is stored or registered; a null application gives S_FALSE
    // and leaves app_ unset.
    if (TEST_PLUGIN_VARIANT == 3) return E_FAIL;
    if (!application) return S_FALSE;
    app_ = application;
    try {
      app_->RegisterCommand(kCommand, u"Hello", u"Hello");
      HostCommandBarsPtr bars = app_->GetCommandBars();
      HostCommandBarPtr bar;
      // The bar search is 1-based and `!bar` in the condition ends it at the first bar named kBar.
      for (LONG i = 1; i <= bars->GetCount() && !bar; ++i)
        if (bars->Item(_variant_t(static_cast<int>(i)))->GetName() == _bstr_t(kBar))
          bar = bars->Item(_variant_t(static_cast<int>(i)));
      // A bar is created only when none has the name, so a second load reuses the existing bar.
      if (!bar) bar = bars->AddCommandBar(kBar, 4, VARIANT_FALSE);
      HostControlsPtr controls = bar->GetControls();
      // Count + 1 places the button after every control already on the bar.
      controls->AddCustomButton(u"01234567-89ab-cdef-0123-456789abcdef", kCommand, controls->GetCount() + 1,
                                VARIANT_FALSE);
      // The cookie is kept for the UnadviseEvents call in OnUnload.
      cookie_ = app_->AdviseEvents(this);
    } catch (const _com_error&) {
    }
    return S_OK;
  }
  HRESULT OnNotifyA() override { return S_OK; }
  HRESULT OnNotifyB() override { return S_OK; }
  HRESULT OnUnload() override {
    try {
      app_->UnadviseEvents(cookie_);
      HostControlsPtr controls = app_->GetCommandBars()->Item(kBar)->GetControls();
      for (LONG i = 1; i <= controls->GetCount(); ++i)
        if (controls->Item(i)->GetCommandId() == _bstr_t(kCommand)) {
          // Stopping after the first match avoids walking indices that shift once a control is
          // removed.
          controls->Remove(i);
          break;
        }
      app_->UnregisterCommand(kCommand);
    } catch (const _com_error&) {
    }
    // app_ is released even when the cleanup above stopped on a COM error.
    app_ = nullptr;
    return S_OK;
  }

 private:
  // The count starts at 1 for the reference AttachPlugin hands out.
  std::atomic<ULONG> refs_{1};
  HostApplicationPtr app_;
  LONG cookie_ = 0;
  bool enabled_ = false;
};

}  // namespace

extern "C" LONG AttachPlugin(VGCore::IVGAppPlugin** plugin) {
  *plugin = TEST_PLUGIN_VARIANT == 1 ? nullptr : new TestPlugin();
  return TEST_PLUGIN_VARIANT == 2 ? 0 : 0x100;
}
