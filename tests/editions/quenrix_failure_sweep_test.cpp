// Every host call of Quenrix's commands (the repeated rounds of a loop once) failed in turn on a
// page marked by Add Mark Rt: the host always hears S_OK, batch mode ends off, no message is
// shown, and the next run goes exactly as a run without failure.
#include <gtest/gtest.h>

#include <filesystem>

#include "editions/quenrix/quenrix_edition.h"
#include "hostsim/handles.h"
#include "platform/machine.h"
#include "support/calls_to_fail.h"
#include "support/recording_application.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"
#include "tests/plugin/plugin_handle.h"

namespace {

class QuenrixSweep : public testing::TestWithParam<const char16_t*> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(machine_.Native(u"C:\\jobs"));
    app_->OpenDocument(8.27, 11.69);
    ASSERT_EQ(plugin_->OnLoad(host_), S_OK);
    SendEvent(*plugin_, host_events::kDocumentOpened);
    ASSERT_EQ(RunCommand(*plugin_, u"KVX_AddMarkRt"), S_OK);
  }
  void TearDown() override { plugin_->OnUnload(); }

  HRESULT Run() const {
    machine::QueueSaveDialogAnswer(u"C:\\jobs\\sweep");  // for the commands that ask for a name
    return RunCommand(*plugin_, GetParam());
  }
  std::vector<std::string> CleanRun() const {
    app_->calls.Clear();
    EXPECT_EQ(Run(), S_OK);
    for (const hostsim::CallRecord& call : app_->calls.records())
      EXPECT_TRUE(SUCCEEDED(call.status)) << call.operation << " failed in a run without failures";
    return app_->calls.Operations();
  }

  MachineRoot machine_;
  std::shared_ptr<hostsim::Application> app_ = RecordingApplication();
  HostApplicationPtr host_ = hostsim::MakeApplicationHandle(app_);
  PluginHandle plugin_{QuenrixEdition()};
};

TEST_P(QuenrixSweep, EveryFailingHostCallEndsTheCommandQuietly) {
  CleanRun();
  const std::vector<std::string> clean = CleanRun();
  ASSERT_FALSE(clean.empty()) << "the command made no host call";
  const std::size_t boxes = machine::MessageBoxes().size();
  for (std::size_t k : CallsToFail(clean)) {
    SCOPED_TRACE("failing call " + std::to_string(k) + ": " + clean[k - 1]);
    app_->calls.Clear();
    app_->calls.FailCall("", static_cast<int>(k), E_FAIL);
    EXPECT_EQ(Run(), S_OK);
    app_->calls.ClearFailures();
    EXPECT_FALSE(app_->batchMode());
    const std::vector<std::string> next = CleanRun();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.back(), clean.back());
    EXPECT_FALSE(app_->batchMode());
  }
  // About shows its box on every run that gets that far; nothing else shows one.
  if (std::u16string_view(GetParam()) != u"KVX_AboutPlugin") {
    EXPECT_EQ(machine::MessageBoxes().size(), boxes);
  }
  EXPECT_EQ(QueryState(*plugin_, GetParam()), VARIANT_TRUE);
}

INSTANTIATE_TEST_SUITE_P(Commands, QuenrixSweep,
                         testing::Values(u"KVX_AddQRCode", u"KVX_SetPrintOut", u"KVX_SavePdfFile", u"KVX_ConfigArgs",
                                         u"KVX_AboutPlugin"),
                         [](const auto& param) { return std::string(_bstr_t(param.param)); });

}  // namespace
