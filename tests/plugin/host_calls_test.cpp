// The shared host queries and the batch-mode bracket of drawing steps.
#include <gmock/gmock.h>

#include "host_fixture.h"
#include "plugin/batch_mode.h"
#include "plugin/host_queries.h"

namespace {

using ::testing::ElementsAre;

// The plugin holds the host without any load calls.
class HostCallsTest : public HostTest {
 protected:
  void SetUp() override { plugin_->application = host_; }
  void TearDown() override { plugin_->application = nullptr; }
};

// HasActivePage is false with no document, true with an open one, and false again once the page is
// cleared.
TEST_F(HostCallsTest, HasActivePageNeedsADocumentAndItsActivePage) {
  EXPECT_FALSE(HasActivePage(*plugin_));
  auto document = app_->OpenDocument(8.5, 11);
  EXPECT_TRUE(HasActivePage(*plugin_));
  document->activePage = nullptr;
  EXPECT_FALSE(HasActivePage(*plugin_));
}

// A failing host call is raised as a _com_error that carries its HRESULT, instead of being turned
// into false.
TEST_F(HostCallsTest, HasActivePageRaisesHostFailures) {
  app_->OpenDocument(8.5, 11);
  app_->calls.FailCall("HostApplication.GetActiveDocument", 1, E_ACCESSDENIED);
  try {
    HasActivePage(*plugin_);
    ADD_FAILURE() << "no error";
  } catch (const _com_error& error) {
    EXPECT_EQ(error.Error(), E_ACCESSDENIED);
  }
}

TEST_F(HostCallsTest, ReadPageSizeStoresTheActivePagesSize) {
  app_->OpenDocument(8.5, 11);
  ReadPageSize(*plugin_);
  EXPECT_DOUBLE_EQ(plugin_->pageWidth, 8.5);
  EXPECT_DOUBLE_EQ(plugin_->pageHeight, 11);
}

// A missing document or page raises E_POINTER and leaves pageWidth at its starting 210 / 25.4.
TEST_F(HostCallsTest, ReadPageSizeWithoutDocumentOrPageRaisesAndStoresNothing) {
  const auto expectPointerError = [&] {
    try {
      ReadPageSize(*plugin_);
      ADD_FAILURE() << "no error";
    } catch (const _com_error& error) {
      EXPECT_EQ(error.Error(), E_POINTER);
    }
    EXPECT_DOUBLE_EQ(plugin_->pageWidth, 210 / 25.4);
  };
  expectPointerError();
  app_->OpenDocument(8.5, 11)->activePage = nullptr;
  expectPointerError();
}

// Finish switches batch mode off (argument 0) before asking the host and its active window to
// refresh.
TEST_F(HostCallsTest, BatchBracketEndsWithBatchModeOffThenTheRefreshes) {
  app_->OpenDocument(8.5, 11);
  app_->calls.Clear();
  {
    BatchModeBracket batch(*plugin_->application);
    EXPECT_TRUE(app_->batchMode());
    batch.Finish();
  }
  EXPECT_THAT(app_->calls.Operations(),
              ElementsAre("HostApplication.SetBatchMode", "HostApplication.SetBatchMode", "HostApplication.Refresh",
                          "HostApplication.GetActiveWindow", "HostWindow.RefreshWindow"));
  EXPECT_EQ(app_->calls.records()[0].arguments, "1");
  EXPECT_EQ(app_->calls.records()[1].arguments, "0");
  EXPECT_THAT(app_->batchModeHistory(), ElementsAre(true, false));
}

// If Refresh fails inside Finish, the error still propagates, but batch mode was already switched
// off. The bracket's end then does not switch it off a second time.
TEST_F(HostCallsTest, BatchBracketLeftByAFailureSwitchesOffAndLetsTheErrorGoOn) {
  app_->OpenDocument(8.5, 11);
  app_->calls.FailCall("HostApplication.Refresh", 1, E_FAIL);
  EXPECT_THROW(
      {
        BatchModeBracket batch(*plugin_->application);
        ReadPageSize(*plugin_);
        batch.Finish();
      },
      _com_error);
  EXPECT_FALSE(app_->batchMode());
  EXPECT_THAT(app_->batchModeHistory(), ElementsAre(true, false)) << "switched off once";

  app_->CloseDocument(app_->activeDocument());
  // Without Finish, leaving the bracket through an exception switches batch mode off.
  EXPECT_THROW(
      {
        BatchModeBracket batch(*plugin_->application);
        ReadPageSize(*plugin_);
      },
      _com_error);
  EXPECT_FALSE(app_->batchMode());
}

// If switching on fails, the constructor throws and no second SetBatchMode call follows.
TEST_F(HostCallsTest, BatchBracketThatCannotSwitchOnLeavesNothingToUndo) {
  app_->calls.FailCall("HostApplication.SetBatchMode", 1, E_FAIL);
  EXPECT_THROW(BatchModeBracket batch(*plugin_->application), _com_error);
  EXPECT_EQ(app_->calls.Count("HostApplication.SetBatchMode"), 1u);
}

}  // namespace
