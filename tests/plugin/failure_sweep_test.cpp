// Every host call of every command that exists (the repeated rounds of a loop once), and of the
// load, failed in turn: the host always hears S_OK, batch mode ends off, and the next run goes
// exactly as a run without failure.
#include <gmock/gmock.h>

#include "host_fixture.h"
#include "support/recording_application.h"
#include "support/calls_to_fail.h"

namespace {

class FailureSweepTest : public HostTest, public ::testing::WithParamInterface<const char16_t*> {
 protected:
  void SetUp() override {
    app_->OpenDocument(8.5, 11);
    ASSERT_EQ(plugin_->OnLoad(host_), S_OK);
    SendEvent(*plugin_, host_events::kDocumentOpened);
  }
  void TearDown() override { plugin_->OnUnload(); }

  // Runs the command without failures; its calls, every one of which must succeed.
  std::vector<std::string> CleanRun() {
    app_->calls.Clear();
    EXPECT_EQ(RunCommand(*plugin_, GetParam()), S_OK);
    for (const hostsim::CallRecord& call : app_->calls.records())
      EXPECT_TRUE(SUCCEEDED(call.status)) << call.operation << " failed in a run without failures";
    return app_->calls.Operations();
  }
};

TEST_P(FailureSweepTest, EveryFailingHostCallEndsTheCommandQuietly) {
  CleanRun();  // the first run may set the page up; the sweep runs on the page as it then stays
  const std::vector<std::string> clean = CleanRun();
  // A command without host calls would pass a sweep that fails nothing.
  ASSERT_FALSE(clean.empty()) << "the command made no host call";
  for (std::size_t k : CallsToFail(clean)) {
    SCOPED_TRACE("failing call " + std::to_string(k) + ": " + clean[k - 1]);
    app_->calls.Clear();
    app_->calls.FailCall("", static_cast<int>(k), E_FAIL);
    EXPECT_EQ(RunCommand(*plugin_, GetParam()), S_OK);
    app_->calls.ClearFailures();
    EXPECT_FALSE(app_->batchMode());
    // The next run goes to its end as a run without failure does.
    const std::vector<std::string> next = CleanRun();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.back(), clean.back());
    EXPECT_FALSE(app_->batchMode());
  }
  EXPECT_EQ(QueryState(*plugin_, GetParam()), VARIANT_TRUE);
}

// Every command that calls the host belongs here; a command joins the list as soon as its body
// makes host calls (Add QR Code, Create Outline, Save Pdf File, Set Print Out, Send Extra and the
// toolbox make none yet).
INSTANTIATE_TEST_SUITE_P(Velmora, FailureSweepTest,
                         ::testing::Values(u"DAD_AddMarkCircle", u"DAD_AddQRCode", u"DAD_SavePltFile", u"DAD_ConfigArgs",
                                           u"DAD_AboutPlugin"),
                         [](const auto& param) { return std::string(_bstr_t(param.param)); });

// The calls of a load worth failing: everything up to the third button (the later buttons
// repeat the second's calls) and the subscription at the end.
std::vector<std::size_t> LoadCallsToFail() {
  auto app = RecordingApplication();
  PluginHandle plugin;
  plugin->OnLoad(hostsim::MakeApplicationHandle(app));
  const std::vector<std::string> calls = app->calls.Operations();
  plugin->OnUnload();
  std::vector<std::size_t> chosen;
  int registrations = 0;
  for (std::size_t k = 1; k <= calls.size(); ++k) {
    if (calls[k - 1] == "HostApplication.RegisterCommand") ++registrations;
    if (registrations < 3 || calls[k - 1] == "HostApplication.AdviseEvents") chosen.push_back(k);
  }
  return chosen;
}

TEST(LoadFailureSweep, EveryFailingHostCallEndsTheLoadQuietly) {
  MachineRoot machine;
  const std::vector<std::size_t> calls = LoadCallsToFail();
  ASSERT_GT(calls.size(), 30u);
  for (std::size_t k : calls) {
    SCOPED_TRACE("failing call " + std::to_string(k));
    auto app = RecordingApplication();
    HostApplicationPtr host = hostsim::MakeApplicationHandle(app);
    {
      PluginHandle plugin;
      app->calls.FailCall("", static_cast<int>(k), E_FAIL);
      EXPECT_EQ(plugin->OnLoad(host), S_OK);
      app->calls.ClearFailures();
      EXPECT_EQ(plugin->OnUnload(), S_OK);
      EXPECT_EQ(plugin->application, nullptr);
    }
    // Whatever the broken load left, the next load ends with the ten buttons in table order.
    PluginHandle next;
    EXPECT_EQ(next->OnLoad(host), S_OK);
    const auto bar = app->FindCommandBar(u"Tavro Standard");
    ASSERT_NE(bar, nullptr);
    std::vector<std::u16string> ids;
    for (const auto& control : bar->controls) ids.push_back(control->commandId);
    std::vector<std::u16string> expected;
    for (const CommandDescription& command : VelmoraEdition().commands) expected.emplace_back(command.identifier);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(app->sinkCount(), 1u);
    next->OnUnload();
  }
}

}  // namespace
