/*
 * Carries a plug-in from a shared library, or from an entry point linked into the caller, through
 * AttachPlugin and OnLoad to a loaded state, then routes host events to it through the application
 * and takes it down again. Load and Attach both lead into Start, which stores the plug-in object
 * only after AttachPlugin returned the expected result and OnLoad succeeded. Each failure releases
 * what was acquired so far and records a message through Fail. plugin_, application_ and library_
 * are set and cleared together, and loaded() is simply plugin_ being non-null.
 */
#include "hostsim/loader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "hostsim/handles.h"

namespace hostsim {

namespace {
// The only AttachPlugin result Start accepts; any other value is a failure, even when an object
// came back.
constexpr LONG kAttachSucceeded = 0x100;

// Formats only the low 32 bits in upper-case hex, so a negative HRESULT prints as eight digits
// instead of being sign-extended to the width of long.
std::string Hex(long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%lX", static_cast<unsigned long>(value) & 0xFFFFFFFFul);
  return buffer;
}
}  // namespace

PluginLoader::PluginLoader(std::shared_ptr<Application> app) : app_(std::move(app)) {}

// Close checks library_ itself, so it is harmless when nothing is open.
PluginLoader::~PluginLoader() {
  if (loaded()) Unload();
  Close();
}

bool PluginLoader::Fail(std::string message) {
  error_ = std::move(message);
  return false;
}

bool PluginLoader::Load(const std::string& path) {
  if (loaded()) return Fail("a plug-in is already loaded");
  error_.clear();
  // RTLD_NOW resolves every symbol at open, so a library with missing dependencies fails here
  // rather than on a later call; RTLD_LOCAL keeps its symbols out of the global namespace.
  library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    const char* error = dlerror();
    // dlerror names the file first when the file itself is at fault: it is named here once.
    std::string_view why = error ? error : "unknown error";
    // For path /p/a.cpg and the message "/p/a.cpg: cannot open shared object file", the path plus
    // ": " (path.size() + 2 characters) is cut, leaving only the reason.
    if (why.starts_with(path + ": ")) why.remove_prefix(path.size() + 2);
    return Fail("cannot open " + path + ": " + std::string(why));
  }
  void* symbol = dlsym(library_, "AttachPlugin");
  if (!symbol) {
    Close();
    return Fail(path + " exports no AttachPlugin");
  }
  AttachPluginProc attach = nullptr;
  static_assert(sizeof attach == sizeof symbol);
  // An object pointer becomes a function pointer through memcpy; the static_assert guarantees both
  // have the same size.
  std::memcpy(&attach, &symbol, sizeof attach);
  if (!Start(attach)) {
    Close();
    return false;
  }
  return true;
}

bool PluginLoader::Attach(AttachPluginProc attach) {
  if (loaded()) return Fail("a plug-in is already loaded");
  error_.clear();
  if (!attach) return Fail("no AttachPlugin function");
  return Start(attach);
}

bool PluginLoader::Start(AttachPluginProc attach) {
  VGCore::IVGAppPlugin* object = nullptr;
  try {
    // An exception must not cross into the host, so it becomes a failure here, before anything is
    // acquired.
    attachResult_ = attach(&object);
  } catch (...) {
    return Fail("AttachPlugin let an exception escape");
  }
  if (!object) return Fail("AttachPlugin gave no plug-in object (result " + Hex(attachResult_) + ")");
  // An object returned with a wrong result still holds a reference, so it is released before
  // failing.
  if (attachResult_ != kAttachSucceeded) {
    object->Release();
    return Fail("AttachPlugin failed with result " + Hex(attachResult_));
  }
  // The host keeps its own reference to the handle it gives OnLoad; that reference is dropped in
  // Unload or when OnLoad fails.
  application_ = MakeApplicationHandle(app_).Detach();
  try {
    onLoadStatus_ = object->OnLoad(application_);
  } catch (...) {
    onLoadStatus_ = E_UNEXPECTED;
  }
  if (FAILED(onLoadStatus_)) {
    object->Release();
    application_->Release();
    application_ = nullptr;
    return Fail("OnLoad failed with " + Hex(onLoadStatus_));
  }
  plugin_ = object;
  return true;
}

HRESULT PluginLoader::SendStateEvent(DISPID event) { return app_->SendEvent(event); }

HRESULT PluginLoader::Click(std::u16string_view commandId) {
  _variant_t id{_bstr_t(commandId)};
  return app_->SendEvent(host_events::kRunCommand, {id});
}

VARIANT_BOOL PluginLoader::QueryEnabled(std::u16string_view commandId, VARIANT_BOOL unanswered) {
  VARIANT_BOOL answer = unanswered;
  _variant_t id{_bstr_t(commandId)};
  // A sink answers by writing through pboolVal into answer, so the default survives when no sink
  // writes.
  VARIANT byRef;
  byRef.vt = VT_BOOL | VT_BYREF;
  byRef.pboolVal = &answer;
  VARIANT unused;
  app_->SendEvent(host_events::kQueryCommandState, {unused, byRef, id});  // rgvarg holds the last first
  return answer;
}

std::vector<std::pair<std::u16string, VARIANT_BOOL>> PluginLoader::RefreshControlStates() {
  std::vector<std::pair<std::u16string, VARIANT_BOOL>> states;
  for (const auto& bar : app_->commandBars)
    for (const auto& control : bar->controls)
      states.emplace_back(control->commandId, QueryEnabled(control->commandId));
  return states;
}

ULONG PluginLoader::Unload() {
  if (!loaded()) return 0;
  try {
    onUnloadStatus_ = plugin_->OnUnload();
  } catch (...) {
    onUnloadStatus_ = E_UNEXPECTED;
  }
  // The count Release returns decides whether the library may be closed; plugin_ is cleared either
  // way, so loaded() turns false even while the object lives on.
  const ULONG left = plugin_->Release();
  plugin_ = nullptr;
  application_->Release();
  application_ = nullptr;
  if (left == 0) {
    Close();
  } else {
    // Its code must stay mapped while something still holds the object.
    library_ = nullptr;
    error_ = "the plug-in object is still referenced " + std::to_string(left) + " times after unloading";
  }
  return left;
}

void PluginLoader::Close() {
  if (library_) dlclose(library_);
  library_ = nullptr;
}

}  // namespace hostsim
