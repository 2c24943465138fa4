// Invoke: the host's state events, the state query, the run-command event and what it runs.
#include <gmock/gmock.h>

#include <new>
#include <stdexcept>

#include "host_fixture.h"
#include "platform/machine.h"
#include "plugin/batch_mode.h"
#include "plugin/command_handlers.h"
#include "plugin/host_queries.h"
#include "test_edition.h"

namespace {

// Gives the plugin its host without running a load, and clears the recorded calls so each test
// sees only its own.
class DispatchTest : public HostTest {
 protected:
  void SetUp() override {
    plugin_->application = host_;  // held as after a load, without the load's host calls
    app_->calls.Clear();
  }
  void TearDown() override { plugin_->application = nullptr; }
  // A settings file whose TOP_BLANK shows whether the settings were read.
  void WriteMarkerSettings() { machine_.WriteSettingsFile("[Pirelon]\nTOP_BLANK=20\n"); }
  // The file's 20 is stored divided by 25.4, so an exact match with 20 / 25.4 shows that the file
  // was read.
  bool SettingsWereRead() const { return plugin_->TOP_BLANK == 20 / 25.4; }
};

class StateEventTest : public DispatchTest, public ::testing::WithParamInterface<DISPID> {};

// For every state event, the enabled flag follows whether the active document has an active page.
// It is false with no document, true once one is open, and false again when the page is cleared.
TEST_P(StateEventTest, EnablesTheCommandsExactlyWhenAPageIsActive) {
  EXPECT_EQ(SendEvent(*plugin_, GetParam()), S_OK);
  EXPECT_FALSE(plugin_->commandsEnabled);
  auto document = app_->OpenDocument(8.5, 11);
  EXPECT_EQ(SendEvent(*plugin_, GetParam()), S_OK);
  EXPECT_TRUE(plugin_->commandsEnabled);
  document->activePage = nullptr;
  SendEvent(*plugin_, GetParam());
  EXPECT_FALSE(plugin_->commandsEnabled);
}

// Only these event identifiers are expected to refresh the state.
INSTANTIATE_TEST_SUITE_P(Events, StateEventTest, ::testing::Values(1, 7, 8, 15, 16));

class IgnoredEventTest : public DispatchTest, public ::testing::WithParamInterface<DISPID> {};

// Any other identifier, even one carrying a command name as its argument, must change no state,
// read no settings, call no host method and show no box.
TEST_P(IgnoredEventTest, ChangesNothingAndCallsNothing) {
  app_->OpenDocument(8.5, 11);
  WriteMarkerSettings();
  _variant_t argument(u"DAD_AboutPlugin");
  // One positional argument and no named arguments, in the layout the host uses.
  DISPPARAMS params{&argument, nullptr, 1, 0};
  EXPECT_EQ(SendEvent(*plugin_, GetParam(), &params), S_OK);
  EXPECT_FALSE(plugin_->commandsEnabled);
  EXPECT_FALSE(SettingsWereRead());
  EXPECT_TRUE(app_->calls.records().empty());
  EXPECT_TRUE(machine::MessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Events, IgnoredEventTest, ::testing::Values(-1, 0, 2, 6, 9, 14, 17, 19, 22, 100));

// When the first GetActivePage call fails, the event still returns S_OK and the last known state
// stays.
TEST_F(DispatchTest, FailingStateQueryKeepsThePreviousState) {
  app_->OpenDocument(8.5, 11);
  SendEvent(*plugin_, 1);
  ASSERT_TRUE(plugin_->commandsEnabled);
  app_->calls.FailCall("HostDocument.GetActivePage", 1, E_FAIL);
  EXPECT_EQ(SendEvent(*plugin_, 7), S_OK);
  EXPECT_TRUE(plugin_->commandsEnabled);
}

// Every table entry reports the same single flag, both before the first event and after the
// document closes.
TEST_F(DispatchTest, EveryButtonReportsTheOneEnabledState) {
  for (const auto& id : CommandIds()) EXPECT_EQ(QueryState(*plugin_, id.c_str()), VARIANT_FALSE) << "before any event";
  app_->OpenDocument(8.5, 11);
  SendEvent(*plugin_, 1);
  for (const auto& id : CommandIds()) EXPECT_EQ(QueryState(*plugin_, id.c_str()), VARIANT_TRUE);
  app_->CloseDocument(app_->activeDocument());
  SendEvent(*plugin_, 7);
  EXPECT_EQ(QueryState(*plugin_, u"DAD_AboutPlugin"), VARIANT_FALSE);
}

TEST_F(DispatchTest, QueryLeavesOtherIdentifiersAndMalformedQueriesAlone) {
  plugin_->commandsEnabled = true;
  // Only exact table identifiers are answered. An unknown name, different case or a trailing space
  // leaves QueryState's untouched value of 7.
  EXPECT_EQ(QueryState(*plugin_, u"KVX_AddMarkRt"), 7);
  EXPECT_EQ(QueryState(*plugin_, u"dad_aboutplugin"), 7);
  EXPECT_EQ(QueryState(*plugin_, u"DAD_AboutPlugin "), 7);
  VARIANT_BOOL answer = 7;
  // The answer slot sits at index 1, where a real query puts it, but the argument count is never
  // 3, so the query must not be answered.
  VARIANT args[4]{};
  args[1].vt = VT_BOOL | VT_BYREF;
  args[1].pboolVal = &answer;
  for (UINT count : {0u, 1u, 2u, 4u}) {
    DISPPARAMS params{args, nullptr, count, 0};
    EXPECT_EQ(SendEvent(*plugin_, 21, &params), S_OK);
  }
  EXPECT_EQ(SendEvent(*plugin_, 21, nullptr), S_OK);
  EXPECT_EQ(answer, 7);
}

// A run event needs exactly one argument naming a command in the table. Two arguments, none, no
// block, wrong case, an extra suffix or an empty name all return S_OK without reading settings or
// calling the host.
TEST_F(DispatchTest, RunEventWithAnythingButOneKnownIdentifierDoesNothing) {
  WriteMarkerSettings();
  _variant_t args[2]{_variant_t(u"DAD_AboutPlugin"), _variant_t(u"DAD_AboutPlugin")};
  DISPPARAMS two{args, nullptr, 2, 0};
  DISPPARAMS none{args, nullptr, 0, 0};
  EXPECT_EQ(SendEvent(*plugin_, 20, &two), S_OK);
  EXPECT_EQ(SendEvent(*plugin_, 20, &none), S_OK);
  EXPECT_EQ(SendEvent(*plugin_, 20, nullptr), S_OK);
  EXPECT_EQ(RunCommand(*plugin_, u"dad_addmarkcircle"), S_OK);
  EXPECT_EQ(RunCommand(*plugin_, u"DAD_AddMarkCircle2"), S_OK);
  EXPECT_EQ(RunCommand(*plugin_, u""), S_OK);
  EXPECT_FALSE(SettingsWereRead());
  EXPECT_TRUE(app_->calls.records().empty());
}

struct CommandCase {
  const char16_t* identifier;
  bool reloadsSettings;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << std::string(_bstr_t(c.identifier)); }

class CommandReloadTest : public DispatchTest, public ::testing::WithParamInterface<CommandCase> {};

// Only commands whose table entry asks for it reload the settings file before their body runs.
// Config Args and About do not.
TEST_P(CommandReloadTest, ReadsTheSettingsFirstWhereTheTableSays) {
  WriteMarkerSettings();
  EXPECT_EQ(RunCommand(*plugin_, GetParam().identifier), S_OK);
  EXPECT_EQ(SettingsWereRead(), GetParam().reloadsSettings);
}

INSTANTIATE_TEST_SUITE_P(Velmora, CommandReloadTest,
                         ::testing::Values(CommandCase{u"DAD_AddMarkCircle", true}, CommandCase{u"DAD_AddQRCode", true},
                                           CommandCase{u"DAD_SavePltFile", true}, CommandCase{u"DAD_ConfigArgs", false},
                                           CommandCase{u"DAD_CreateOutline", true}, CommandCase{u"DAD_SavePdfFile", true},
                                           CommandCase{u"DAD_SetPrintOut", true}, CommandCase{u"DAD_SendExtra", true},
                                           CommandCase{u"DAD_AboutPlugin", false},
                                           CommandCase{u"DAD_SuperToolbox", true}));

// A small edition of its own shows what the dispatch does with the table's switches and with
// commands that fail in any way.
int g_runs = 0;
// Counts how often a body ran, so a test can see whether the dispatcher reached it.
void CountingCommand(CVGAppPlugin&) { ++g_runs; }
// ReadPageSize throws before the count is raised, while the batch bracket is open. Batch mode must
// still end off as the exception leaves.
void FailingHostCommand(CVGAppPlugin& plugin) {
  BatchModeBracket batch(*plugin.application);
  ReadPageSize(plugin);  // fails without a document
  ++g_runs;
}
// Three kinds of exception: a standard one with a message, the out-of-memory one, and a value that
// is not a standard exception at all.
void ThrowingCommand(CVGAppPlugin&) { throw std::runtime_error("not a host failure"); }
void OutOfMemoryCommand(CVGAppPlugin&) { throw std::bad_alloc(); }
void ThrowingAnIntCommand(CVGAppPlugin&) { throw 7; }
// Only T_NeedsPage sets both trailing switches. The tests below show that it then reads the
// settings and needs an active page.
const CommandDescription kTestCommands[] = {
    {u"T_NeedsPage", u"Needs Page", nullptr, nullptr, CountingCommand, true, true},
    {u"T_HostFailure", u"Host Failure", nullptr, nullptr, FailingHostCommand, false, false},
    {u"T_Throws", u"Throws", nullptr, nullptr, ThrowingCommand, false, false},
    {u"T_OutOfMemory", u"Out Of Memory", nullptr, nullptr, OutOfMemoryCommand, false, false},
    {u"T_ThrowsInt", u"Throws Int", nullptr, nullptr, ThrowingAnIntCommand, false, false},
};
const EditionDescription kTestEdition =
    TestEdition(u"Test Bar", u"00000000-0000-0000-0000-000000000002", kTestCommands);

// Drives a separate plugin built from the test edition, and resets g_runs because that counter is
// shared by every test in this file.
class TestEditionDispatch : public HostTest {
 protected:
  void SetUp() override {
    g_runs = 0;
    testPlugin_->application = host_;
  }
  void TearDown() override { testPlugin_->application = nullptr; }
  PluginHandle testPlugin_{kTestEdition};
};

// Without a document the settings are still read but the body is skipped. Once a page exists, the
// body runs once.
TEST_F(TestEditionDispatch, PageCheckComesAfterTheSettingsAndBeforeTheBody) {
  machine_.WriteSettingsFile("[Pirelon]\nTOP_BLANK=20\n");
  EXPECT_EQ(RunCommand(*testPlugin_, u"T_NeedsPage"), S_OK);
  EXPECT_EQ(g_runs, 0);
  EXPECT_DOUBLE_EQ(testPlugin_->TOP_BLANK, 20 / 25.4);
  app_->OpenDocument(8.5, 11);
  RunCommand(*testPlugin_, u"T_NeedsPage");
  EXPECT_EQ(g_runs, 1);
}

TEST_F(TestEditionDispatch, HostFailureEndsTheCommandWithBatchModeOff) {
  EXPECT_EQ(RunCommand(*testPlugin_, u"T_HostFailure"), S_OK);
  EXPECT_EQ(g_runs, 0);
  EXPECT_FALSE(app_->batchMode());
  // Batch mode was switched on once and off once, even though the body failed.
  EXPECT_THAT(app_->batchModeHistory(), ::testing::ElementsAre(true, false));
  // The next event is handled normally.
  app_->OpenDocument(8.5, 11);
  RunCommand(*testPlugin_, u"T_NeedsPage");
  EXPECT_EQ(g_runs, 1);
}

// The exception does not reach the host, which hears S_OK, and the next command still runs.
TEST_F(TestEditionDispatch, ExceptionOfAnyKindStopsInsideThePlugin) {
  EXPECT_EQ(RunCommand(*testPlugin_, u"T_Throws"), S_OK);
  app_->OpenDocument(8.5, 11);
  RunCommand(*testPlugin_, u"T_NeedsPage");
  EXPECT_EQ(g_runs, 1);
}

// Each caught failure writes one debug line that begins with the bar name, the identifier and
// "stopped:". The reason is the exception's message, "out of memory", "an unknown exception", or
// "host failure 0x" followed by the code. A missing page writes nothing.
TEST_F(TestEditionDispatch, ACaughtFailureIsToldToTheDebuggerAndTheHostHearsSuccess) {
  struct Case {
    const char16_t* command;
    std::u16string expected;  // empty: nothing is told
  };
  const Case cases[] = {
      {u"T_Throws", u"Test Bar: T_Throws stopped: not a host failure"},
      {u"T_OutOfMemory", u"Test Bar: T_OutOfMemory stopped: out of memory"},
      {u"T_ThrowsInt", u"Test Bar: T_ThrowsInt stopped: an unknown exception"},
      {u"T_HostFailure", u"Test Bar: T_HostFailure stopped: host failure 0x"},
      {u"T_NeedsPage", u""},  // no page: a quiet stop is no failure
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(_bstr_t(c.command)));
    // Debug output builds up across the cases, so each case counts only the lines it adds.
    const std::size_t before = machine::DebugOutput().size();
    EXPECT_EQ(RunCommand(*testPlugin_, c.command), S_OK);
    const auto& told = machine::DebugOutput();
    if (c.expected.empty()) {
      EXPECT_EQ(told.size(), before);
    } else {
      ASSERT_EQ(told.size(), before + 1);
      // Only the prefix is compared, because the host failure code follows "0x".
      EXPECT_EQ(told.back().substr(0, c.expected.size()), c.expected);
    }
  }
}

}  // namespace
