#pragma once
// A simulated host with one open US-letter document, reached through the host interfaces.
#include <gtest/gtest.h>

#include "hostsim/handles.h"
#include "support/expect_com_error.h"
#include "support/recording_application.h"

namespace hostsim_test {

class HostFixture : public ::testing::Test {
 protected:
  std::shared_ptr<hostsim::Application> app = RecordingApplication();
  std::shared_ptr<hostsim::Document> doc = app->OpenDocument(8.5, 11.0);
  HostApplicationPtr host = hostsim::MakeApplicationHandle(app);

  HostPagePtr Page() { return host->GetActiveDocument()->GetActivePage(); }
  HostLayerPtr ActiveLayer() { return Page()->GetActiveLayer(); }
  hostsim::Page& ModelPage() { return *doc->activePage; }
  hostsim::Layer& ModelLayer() { return *ModelPage().activeLayer; }
};

}  // namespace hostsim_test
