#pragma once
// A simulated host with one open US-letter document, reached through the host interfaces.
#include <gtest/gtest.h>

#include "hostsim/handles.h"

namespace hostsim_test {

class HostFixture : public ::testing::Test {
 protected:
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::shared_ptr<hostsim::Document> doc = app->OpenDocument(8.5, 11.0);
  HostApplicationPtr host = hostsim::MakeApplicationHandle(app);

  HostPagePtr Page() { return host->GetActiveDocument()->GetActivePage(); }
  HostLayerPtr ActiveLayer() { return Page()->GetActiveLayer(); }
  hostsim::Page& ModelPage() { return *doc->activePage; }
  hostsim::Layer& ModelLayer() { return *ModelPage().activeLayer; }
};

// Expects a call to raise _com_error with that status.
template <class F>
void ExpectComError(HRESULT expected, F&& call) {
  try {
    call();
    ADD_FAILURE() << "no _com_error";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), expected) << std::hex << e.Error();
  }
}

}  // namespace hostsim_test
