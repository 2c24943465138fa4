/*
 * Checks the simulated window manager. That covers top-level window enumeration with early stop,
 * title copying into short buffers, and registered message numbers. It also covers the logs of
 * posted messages and message boxes, screen metrics and window rectangles, and icons looked up by
 * module resource. Machine helpers create and destroy windows, set metrics and answers, and
 * machine::reset restores defaults between steps.
 */
#include "machine_fixture.h"
#include "platform/windows.h"

namespace {
using WindowsTest = MachineTest;

// Carries the text to look for into the enumeration callback and brings back the match and the
// number of windows visited.
struct Search {
  const char16_t* text;
  HWND found = nullptr;
  int calls = 0;
};

// Returning FALSE on the first title containing the text stops EnumWindows, so calls counts
// windows up to and including the match.
BOOL CALLBACK FindByTitle(HWND window, LPARAM param) {
  auto* s = reinterpret_cast<Search*>(param);
  ++s->calls;
  WCHAR title[1024];
  GetWindowTextW(window, title, 1024);
  if (wcsstr(title, s->text)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

TEST_F(WindowsTest, EnumerationFindsAWindowByTitleAndStops) {
  machine::CreateTopLevelWindow(u"CorelDRAW X8");
  const HWND editor = machine::CreateTopLevelWindow(u"Pirelon.ini - Notepad");
  machine::CreateTopLevelWindow(u"Pirelon.ini - another");
  const struct {
    const char16_t* text;
    bool found;
    int calls;
  } cases[] = {{u"Pirelon.ini", true, 2}, {u"pirelon.ini", false, 3}, {u"Quenrix.ini", false, 3}};
  for (const auto& c : cases) {
    Search s{c.text};
    EXPECT_TRUE(EnumWindows(FindByTitle, reinterpret_cast<LPARAM>(&s)));
    EXPECT_EQ(s.found, c.found ? editor : nullptr);
    EXPECT_EQ(s.calls, c.calls);
  }
  EXPECT_TRUE(machine::DestroyTopLevelWindow(editor));
  Search s{u"Pirelon.ini"};
  EnumWindows(FindByTitle, reinterpret_cast<LPARAM>(&s));
  // With the editor gone, the third window's title still contains the text and is found instead.
  EXPECT_NE(s.found, editor);
  EXPECT_NE(s.found, nullptr);
}

// Changes the window list during the walk: it destroys each window it is given and adds a new one
// each time.
BOOL CALLBACK DestroyAll(HWND window, LPARAM param) {
  ++*reinterpret_cast<int*>(param);
  machine::DestroyTopLevelWindow(window);
  machine::CreateTopLevelWindow(u"made during the walk");
  return TRUE;
}

TEST_F(WindowsTest, EnumerationWalksTheWindowsOfTheMomentItStarted) {
  machine::CreateTopLevelWindow(u"a");
  machine::CreateTopLevelWindow(u"b");
  int calls = 0;
  EnumWindows(DestroyAll, reinterpret_cast<LPARAM>(&calls));
  // Only the 2 windows present at the start are visited, not those made during the walk.
  EXPECT_EQ(calls, 2);
}

TEST_F(WindowsTest, WindowTextIsCutToTheBuffer) {
  const HWND w = machine::CreateTopLevelWindow(u"Pirelon.ini");
  WCHAR buf[8] = {u'#', u'#', u'#', u'#', u'#', u'#', u'#', u'#'};
  // A count of 5 holds 4 characters plus the terminator, and the 4 characters are returned; buf[5]
  // stays untouched.
  EXPECT_EQ(GetWindowTextW(w, buf, 5), 4);
  EXPECT_EQ(std::u16string(buf), u"Pire");
  EXPECT_EQ(buf[5], u'#');
  EXPECT_EQ(GetWindowTextW(w, buf, 0), 0);
  // An unknown window yields 0 and an empty string.
  EXPECT_EQ(GetWindowTextW(reinterpret_cast<HWND>(0x1234), buf, 8), 0);
  EXPECT_EQ(buf[0], u'\0');
}

TEST_F(WindowsTest, MessageNumbersAreStablePerNameInAnyCase) {
  const UINT update = RegisterWindowMessageW(u"TAVRO_FILE_UPDATE");
  // Registered messages fall in 0xC000 through 0xFFFF, and names match in any case.
  EXPECT_GE(update, 0xC000u);
  EXPECT_LE(update, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(u"tavro_file_update"), update);
  const UINT other = RegisterWindowMessageW(u"TAVRO_OTHER");
  EXPECT_NE(other, update);
  // Reset keeps registered numbers, so the same name gives the same message again.
  machine::reset();  // the machine keeps running
  EXPECT_EQ(RegisterWindowMessageW(u"TAVRO_FILE_UPDATE"), update);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
  EXPECT_EQ(RegisterWindowMessageW(nullptr), 0u);
}

TEST_F(WindowsTest, PostedMessagesAreRecorded) {
  const HWND w = machine::CreateTopLevelWindow(u"Cutter");
  const UINT msg = RegisterWindowMessageW(u"TAVRO_FILE_UPDATE");
  EXPECT_TRUE(PostMessageW(HWND_BROADCAST, msg, 0, 0));
  EXPECT_TRUE(PostMessageW(w, msg, 1, 2));
  // An unknown window is refused and not logged, so only 2 posts remain.
  EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x777), msg, 0, 0));
  ASSERT_EQ(machine::PostedMessages().size(), 2u);
  EXPECT_EQ(machine::PostedMessages()[0].window, HWND_BROADCAST);
  EXPECT_EQ(machine::PostedMessages()[0].message, msg);
  EXPECT_EQ(machine::PostedMessages()[1].wParam, 1u);
  EXPECT_EQ(machine::PostedMessages()[1].lParam, 2);
}

TEST_F(WindowsTest, ScreenMetricsAndWindowRectangles) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  // An unknown metric index gives 0.
  EXPECT_EQ(GetSystemMetrics(4242), 0);
  machine::SetSystemMetric(SM_CXSCREEN, 1366);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1366);
  const HWND w = machine::CreateTopLevelWindow(u"dialog", RECT{10, 20, 310, 220});
  RECT r;
  ASSERT_TRUE(GetWindowRect(w, &r));
  EXPECT_EQ(r, (RECT{10, 20, 310, 220}));
  EXPECT_FALSE(GetWindowRect(reinterpret_cast<HWND>(0x999), &r));
  machine::reset();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
}

TEST_F(WindowsTest, MessageBoxesAreRecordedAndAnswered) {
  // Any owner value is logged as given.
  const HWND owner = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-5));
  EXPECT_EQ(MessageBoxW(owner, u"Release Date: 20241114", u"Tavro co.,ltd.", MB_SYSTEMMODAL), IDOK);
  machine::SetMessageBoxAnswer(IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"text", nullptr, MB_OKCANCEL), IDCANCEL);
  ASSERT_EQ(machine::MessageBoxes().size(), 2u);
  const auto& first = machine::MessageBoxes()[0];
  EXPECT_EQ(first.owner, owner);
  EXPECT_EQ(first.text, u"Release Date: 20241114");
  EXPECT_EQ(first.caption, u"Tavro co.,ltd.");
  EXPECT_EQ(first.type, MB_SYSTEMMODAL);
  // A null caption is logged as Error.
  EXPECT_EQ(machine::MessageBoxes()[1].caption, u"Error");
}

TEST_F(WindowsTest, IconsComeFromTheModulesResources) {
  // An arbitrary module handle has no icons until one is added for it.
  const auto module = reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x7000));
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(128)), nullptr);
  const HICON icon = machine::AddIconResource(module, 128);
  EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(128)), icon);
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(128)), nullptr);
  // A null module finds the stock IDI_APPLICATION icon, but not numbered resources.
  EXPECT_NE(LoadIconW(nullptr, IDI_APPLICATION), nullptr);
  EXPECT_EQ(LoadIconW(module, u"NAMED"), nullptr);
}
}  // namespace
