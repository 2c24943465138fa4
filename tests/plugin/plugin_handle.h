#pragma once
// A plug-in object made the way the host gets it (AttachPlugin), released at the end of the test.
#include "editions/velmora/velmora_edition.h"
#include "plugin/vgapp_plugin.h"

class PluginHandle {
 public:
  explicit PluginHandle(const EditionDescription& edition = VelmoraEdition()) {
    VGCore::IVGAppPlugin* out = nullptr;
    AttachPluginFor(edition, &out);
    plugin_ = static_cast<CVGAppPlugin*>(out);
  }
  ~PluginHandle() {
    if (plugin_) plugin_->Release();
  }
  PluginHandle(const PluginHandle&) = delete;
  PluginHandle& operator=(const PluginHandle&) = delete;

  CVGAppPlugin* get() const { return plugin_; }
  CVGAppPlugin* operator->() const { return plugin_; }
  CVGAppPlugin& operator*() const { return *plugin_; }
  // Hands the host's reference over (for tests that release it themselves).
  CVGAppPlugin* release() { return std::exchange(plugin_, nullptr); }

 private:
  CVGAppPlugin* plugin_ = nullptr;
};
