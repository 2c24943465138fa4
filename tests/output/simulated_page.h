#pragma once
// A simulated host with one open document, a letter page of 8.5 x 11 inches whose interface
// coordinates are page coordinates, for the readers' tests.
#include <gtest/gtest.h>

#include "hostsim/handles.h"

class SimulatedPage : public ::testing::Test {
 protected:
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
  std::shared_ptr<hostsim::Document> doc = app->OpenDocument(8.5, 11.0);
  HostApplicationPtr host = hostsim::MakeApplicationHandle(app);

  hostsim::Page& Page() { return *doc->activePage; }
  std::shared_ptr<hostsim::Layer> AddLayer(const char16_t* name) { return Page().AddLayer(name); }
};

// Expects the call to raise _com_error with that status.
template <class F>
void ExpectComError(HRESULT expected, F&& call) {
  try {
    call();
    ADD_FAILURE() << "no _com_error";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), expected) << std::hex << e.Error();
  }
}
