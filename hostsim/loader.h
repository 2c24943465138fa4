#pragma once
// The host's side of plug-in loading: opens a .cpg (or takes an AttachPlugin linked into a test),
// hands the plug-in the application, drives it with events and unloads it. Nothing the plug-in
// returns is used before it has been checked: a missing export, a null object or a failing call
// ends in an error message, never in a dereference.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/plugin.h"
#include "hostsim/application.h"

namespace hostsim {

class PluginLoader {
 public:
  explicit PluginLoader(std::shared_ptr<Application> app);
  ~PluginLoader();  // unloads a plug-in still loaded
  PluginLoader(const PluginLoader&) = delete;
  PluginLoader& operator=(const PluginLoader&) = delete;

  // dlopen, AttachPlugin, OnLoad with the application. False with error() on any failure; a plug-in
  // whose OnLoad fails is released and closed again without OnUnload.
  bool Load(const std::string& path);
  // The same for a plug-in linked into the caller.
  bool Attach(AttachPluginProc attach);
  bool loaded() const { return plugin_ != nullptr; }
  const std::string& error() const { return error_; }
  LONG attachResult() const { return attachResult_; }
  HRESULT onLoadStatus() const { return onLoadStatus_; }
  VGCore::IVGAppPlugin* plugin() const { return plugin_; }

  // Events go to every sink registered with AdviseEvents. A state event (1, 7, 8, 15 or 16).
  HRESULT SendStateEvent(DISPID event = host_events::kDocumentActivated);
  // Event 20 with the command identifier.
  HRESULT Click(std::u16string_view commandId);
  // Event 21; the answer a sink wrote, or `unanswered` when none wrote one.
  VARIANT_BOOL QueryEnabled(std::u16string_view commandId, VARIANT_BOOL unanswered = VARIANT_FALSE);
  // Event 21 for every control of every bar, as the host does when it refreshes its bars.
  std::vector<std::pair<std::u16string, VARIANT_BOOL>> RefreshControlStates();

  // OnUnload, the host's reference released, the library closed. Returns the count the last
  // Release reported (0 when the plug-in freed itself); above 0 the library stays open, since
  // someone still holds the object, and error() says so.
  ULONG Unload();
  HRESULT onUnloadStatus() const { return onUnloadStatus_; }

 private:
  bool Start(AttachPluginProc attach);
  void Close();
  bool Fail(std::string message);

  std::shared_ptr<Application> app_;
  void* library_ = nullptr;
  VGCore::IVGAppPlugin* plugin_ = nullptr;
  HostApplication* application_ = nullptr;  // the host's own reference to its application handle
  std::string error_;
  LONG attachResult_ = 0;
  HRESULT onLoadStatus_ = S_OK;
  HRESULT onUnloadStatus_ = S_OK;
};

}  // namespace hostsim
