#pragma once
// The plug-in's side of the contract: the object the host drives and the one export it looks up.
#include "host/interfaces.h"

namespace VGCore {

// The host calls these in this slot order after the IDispatch ones. Invoke receives the host's events:
// 1, 7, 8, 15 and 16 for state changes, 20 to run a command (one BSTR argument), 21 to ask whether a
// command is enabled (rgvarg[2] the BSTR identifier, rgvarg[1] a VT_BOOL | VT_BYREF answer).
struct IVGAppPlugin : IDispatch {
  static constexpr IID iid = MakeGuid("B0580005-9AA4-44FD-9547-4F91EB757AC4");
  virtual HRESULT STDMETHODCALLTYPE OnLoad(HostApplication* application) = 0;
  virtual HRESULT STDMETHODCALLTYPE OnNotifyA() = 0;
  virtual HRESULT STDMETHODCALLTYPE OnNotifyB() = 0;
  virtual HRESULT STDMETHODCALLTYPE OnUnload() = 0;

 protected:
  ~IVGAppPlugin() = default;
};

COM_SMARTPTR_TYPEDEF(IVGAppPlugin);

}  // namespace VGCore

// The export: stores the plug-in object (count 1, owned by the host) or null, and returns 0x100.
// Exported even from a module built with hidden visibility, as the only symbol the host looks up.
#define TAVRO_PLUGIN_EXPORT __attribute__((visibility("default")))
extern "C" TAVRO_PLUGIN_EXPORT LONG AttachPlugin(VGCore::IVGAppPlugin** plugin);
using AttachPluginProc = LONG (*)(VGCore::IVGAppPlugin** plugin);

// The event numbers the host sends to Invoke.
namespace host_events {
constexpr DISPID kDocumentOpened = 1;
constexpr DISPID kDocumentClosed = 7;
constexpr DISPID kDocumentActivated = 8;
constexpr DISPID kPageActivated = 15;
constexpr DISPID kWindowActivated = 16;
constexpr DISPID kRunCommand = 20;
constexpr DISPID kQueryCommandState = 21;
}  // namespace host_events
