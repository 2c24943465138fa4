// Load and unload: the host hands over its application, the plug-in puts up its buttons, reads
// its settings and subscribes to events; unload undoes it. Both end silently on any failure
// and report success, so no exception ever reaches the host.
#include "platform/fileapi.h"
#include "plugin/command_bar.h"
#include "plugin/file_system.h"
#include "plugin/settings_file.h"
#include "plugin/vgapp_plugin.h"

HRESULT CVGAppPlugin::OnLoad(HostApplication* app) {
  try {
    application = app;
    if (!app) return S_FALSE;
    for (const char16_t* folder : edition.sharedFolders)
      if (!FolderExists(folder)) CreateDirectoryW(folder, nullptr);
    EnsureCommandBar(*application, edition);
    RemoveCommandButtons(*application, edition);
    if (edition.settingsLoad == SettingsLoadPoint::BeforeButtons) LoadSettings(*this);
    AddCommandButtons(*this);
    eventCookie = application->AdviseEvents(static_cast<IDispatch*>(this));
  } catch (...) {
  }
  if (edition.settingsLoad == SettingsLoadPoint::Last) {
    try {
      LoadSettings(*this);
    } catch (...) {
    }
  }
  return S_OK;
}

HRESULT CVGAppPlugin::OnUnload() {
  CloseWindows();
  try {
    // Before the first LoadSettings the record holds construction values, not the user's.
    if (settingsLoaded) SaveSettings(*this);
  } catch (...) {
  }
  if (application) {
    try {
      application->UnadviseEvents(eventCookie);
      RemoveCommandButtons(*application, edition);
      UnregisterCommands(*application, edition);
    } catch (...) {
    }
  }
  application = nullptr;
  return S_OK;
}
