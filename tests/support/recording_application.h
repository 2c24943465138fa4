#pragma once
// A simulated host whose call log records, for tests that read what the plug-in asked of it
// (the host records nothing unless asked).
#include <memory>

#include "hostsim/application.h"

inline std::shared_ptr<hostsim::Application> RecordingApplication() {
  auto app = hostsim::Application::Create();
  app->calls.SetRecording(true);
  return app;
}
