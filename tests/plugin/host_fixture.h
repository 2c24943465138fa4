#pragma once
// A simulated machine and host with one Velmora object, for tests that drive the object the way
// the host does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hostsim/application.h"
#include "hostsim/handles.h"
#include "invoke_helpers.h"
#include "machine_root.h"
#include "plugin_handle.h"
#include "support/recording_application.h"

class HostTest : public ::testing::Test {
 protected:
  // The command identifiers of the edition's table, in order.
  static std::vector<std::u16string> CommandIds(const EditionDescription& edition = VelmoraEdition()) {
    std::vector<std::u16string> ids;
    for (const CommandDescription& command : edition.commands) ids.emplace_back(command.identifier);
    return ids;
  }
  // The command identifiers of a bar's buttons, in order.
  static std::vector<std::u16string> ButtonIds(const hostsim::CommandBar& bar) {
    std::vector<std::u16string> ids;
    for (const auto& control : bar.controls) ids.push_back(control->commandId);
    return ids;
  }
  std::shared_ptr<hostsim::CommandBar> Bar() const { return app_->FindCommandBar(u"Tavro Standard"); }

  MachineRoot machine_;
  std::shared_ptr<hostsim::Application> app_ = RecordingApplication();
  HostApplicationPtr host_ = hostsim::MakeApplicationHandle(app_);
  PluginHandle plugin_;
};
