#pragma once
// A simulated host with one open document, a letter page of 8.5 x 11 inches whose interface
// coordinates are page coordinates, for the readers' tests.
#include <gtest/gtest.h>

#include "hostsim/handles.h"
#include "support/expect_com_error.h"
#include "support/recording_application.h"

class SimulatedPage : public ::testing::Test {
 protected:
  std::shared_ptr<hostsim::Application> app = RecordingApplication();
  std::shared_ptr<hostsim::Document> doc = app->OpenDocument(8.5, 11.0);
  HostApplicationPtr host = hostsim::MakeApplicationHandle(app);

  hostsim::Page& Page() { return *doc->activePage; }
  std::shared_ptr<hostsim::Layer> AddLayer(const char16_t* name) { return Page().AddLayer(name); }
};

