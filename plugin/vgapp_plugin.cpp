/*
 * Creates and counts the plug-in object. AttachPluginFor allocates it with a count of 1,
 * QueryInterface and AddRef raise that count, and the Release that takes it to zero deletes it.
 * Its destructor first closes the edition's windows. The edition's two hooks, either of which may
 * be null, fill in construction values and close those windows.
 */
#include "plugin/vgapp_plugin.h"

#include <new>

#include "platform/winuser.h"

UINT g_fileUpdateMessage = 0;

CVGAppPlugin::CVGAppPlugin(const EditionDescription& description) : edition(description) {
  if (edition.setConstructionValues) edition.setConstructionValues(*this);
}

CVGAppPlugin::~CVGAppPlugin() { CloseWindows(); }

void CVGAppPlugin::CloseWindows() noexcept {
  try {
    // An exception from the hook is swallowed here because this runs from the destructor, and an
    // escaping one would end the program under noexcept.
    if (edition.closeWindows) edition.closeWindows(*this);
  } catch (...) {
  }
}

HRESULT CVGAppPlugin::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == uuidof<IUnknown>() || riid == uuidof<IDispatch>() || riid == uuidof<VGCore::IVGAppPlugin>()) {
    *object = static_cast<VGCore::IVGAppPlugin*>(this);
    ++refCount;
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CVGAppPlugin::AddRef() { return ++refCount; }

ULONG CVGAppPlugin::Release() {
  // The count is read into a local before the delete, since the member must not be touched
  // afterwards.
  const ULONG count = --refCount;
  if (count == 0) delete this;
  return count;
}

HRESULT CVGAppPlugin::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT CVGAppPlugin::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT CVGAppPlugin::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT CVGAppPlugin::OnNotifyA() { return S_OK; }
HRESULT CVGAppPlugin::OnNotifyB() { return S_OK; }

std::int32_t AttachPluginFor(const EditionDescription& edition, VGCore::IVGAppPlugin** out) {
  constexpr std::int32_t kPluginVersion = 0x100;
  if (!out) return kPluginVersion;
  *out = nullptr;
  try {
    auto* plugin = new (std::nothrow) CVGAppPlugin(edition);
    *out = plugin;
    // The message is registered only once an object exists.
    if (plugin) g_fileUpdateMessage = RegisterWindowMessageW(u"TAVRO_FILE_UPDATE");
  } catch (...) {
    // No exception may reach the host; an object that could not be set up is no object.
    if (*out) (*out)->Release();
    *out = nullptr;
  }
  return kPluginVersion;
}
