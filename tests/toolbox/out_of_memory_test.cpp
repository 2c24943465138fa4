// Running out of memory in a toolbox operation, in the host or in the plug-in: the operation ends
// there and tells the debugger, which is how hostsim learns that the document holds only part of
// the result; any other host failure ends it as quietly as the dialog's Part asks.
#include <new>
#include <stdexcept>

#include "generate_fixture.h"
#include "platform/machine.h"
#include "platform/utf8.h"
#include "toolbox/toolbox_operations.h"

namespace {

// What the plug-in told the debugger while `run` ran.
template <class Run>
std::vector<std::u16string> Told(Run run) {
  const std::size_t before = machine::DebugOutput().size();
  run();
  const auto& told = machine::DebugOutput();
  return {told.begin() + static_cast<std::ptrdiff_t>(before), told.end()};
}

bool Holds(const std::u16string& text, std::u16string_view part) { return text.find(part) != std::u16string::npos; }

TEST_F(GenerateTest, EveryButtonTellsOfMemoryRunningOutInTheHostAndOfNoOtherFailure) {
  const struct {
    int button;
    const char16_t* name;
  } buttons[] = {{IDC_GENERATE, u"Generate"},
                 {IDC_TABLE_TO_LABEL_LINES, u"Table To Label Lines"},
                 {IDC_SPLIT_REMOVE_DUPLICATES, u"Split & Remove Duplicates"},
                 {IDC_RECONNECT_CREASE_CUT, u"Reconnect Crease & Cut"}};
  for (const auto& b : buttons) {
    for (const HRESULT status : {E_OUTOFMEMORY, E_FAIL}) {
      SCOPED_TRACE(Utf16ToUtf8Lossy(b.name) + (status == E_FAIL ? ", E_FAIL" : ", E_OUTOFMEMORY"));
      // A selected table for the three that take the selection, a loose cut line for Reconnect;
      // the tenth host call of each fails.
      auto document = app_->OpenDocument(Mm(210), Mm(297));
      auto artwork = document->activePage->layers.front();
      app_->Select(artwork->Add(hostsim::Shape::Table(
          {hostsim::Shape::Line({0, 0}, {0, 1}), hostsim::Shape::Line({1, 0}, {1, 1}),
           hostsim::Shape::Line({0, 0}, {1, 0}), hostsim::Shape::Line({0, 1}, {1, 1})})));
      document->activePage->AddLayer(u"Cut Layer")->Add(hostsim::Shape::Line({2, 0}, {3, 0}));
      document->activePage->activeLayer = artwork;
      app_->calls.FailCall("", 10, status);
      const auto told = Told([&] { EXPECT_TRUE(machine::Click(Item(b.button))); });
      app_->calls.ClearFailures();
      if (status == E_FAIL) {
        EXPECT_TRUE(told.empty());
      } else {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(Holds(told[0], std::u16string(b.name) + u" stopped")) << Utf16ToUtf8Lossy(told[0]);
        EXPECT_TRUE(Holds(told[0], u"0x8007000E")) << Utf16ToUtf8Lossy(told[0]);
      }
      EXPECT_FALSE(app_->batchMode());
      app_->CloseDocument(document);
    }
  }
}

TEST_F(GenerateTest, MemoryRunningOutInThePlugInIsToldOtherErrorsAreNot) {
  auto told = Told([&] { RunToolboxOperation(*plugin_, u"Generate", [] { throw std::bad_alloc(); }); });
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(Holds(told[0], u"Generate stopped: out of memory")) << Utf16ToUtf8Lossy(told[0]);
  told = Told([&] { RunToolboxOperation(*plugin_, u"Generate", [] { throw std::length_error("too long"); }); });
  EXPECT_TRUE(told.empty());
}

}  // namespace
