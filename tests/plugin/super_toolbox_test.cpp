// The Vavez Ivavazu dialog object: created once and placed, reused and handed the object and its
// language at every command, and gone with the plug-in object.
#include <gtest/gtest.h>

#include "invoke_helpers.h"
#include "machine_root.h"
#include "platform/winuser.h"
#include "plugin/super_toolbox.h"
#include "plugin_handle.h"

namespace {

// Screen size, dialog size, and the expected top-left corner.
struct PlacementCase {
  int screenWidth, screenHeight;
  LONG width, height;
  LONG x, y;
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.screenWidth << "x" << c.screenHeight << " dialog " << c.width << "x" << c.height;
}

class PlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, ThreeQuartersOfTheFreeWidthHalfTheFreeHeight) {
  const PlacementCase& c = GetParam();
  // x is three quarters of the width left beside the dialog, y half the height left. For 1920x1080
  // with 400x320: 1520*3/4 = 1140 and 760/2 = 380. For 1024x768 with 379x313: 645*3/4 = 483 and
  // 455/2 = 227, by integer division.
  const POINT at = SuperToolboxPosition(c.screenWidth, c.screenHeight, c.width, c.height);
  EXPECT_EQ(at.x, c.x);
  EXPECT_EQ(at.y, c.y);
}

// For 800x600 with 1000x613: -200*3/4 = -150, and -13/2 = -6.5 becomes -6.
INSTANTIATE_TEST_SUITE_P(Screens, PlacementTest,
                         ::testing::Values(PlacementCase{1920, 1080, 400, 320, 1140, 380},
                                           PlacementCase{1024, 768, 379, 313, 483, 227},
                                           PlacementCase{1921, 1081, 400, 320, 1140, 380},
                                           // a screen smaller than the dialog: truncated toward zero
                                           PlacementCase{800, 600, 1000, 613, -150, -6}));

class SuperToolboxTest : public ::testing::Test {
 protected:
  // g_exFunDlg is a global shared by every test, so it is reset to keep one test's dialog from
  // reaching the next.
  void TearDown() override { g_exFunDlg.reset(); }
  MachineRoot machine_;
};

TEST_F(SuperToolboxTest, FirstCommandCreatesAndPlacesTheDialogTopmost) {
  // The screen size is fixed so the expected rectangle can be computed from the dialog's constant
  // size.
  machine::SetSystemMetric(SM_CXSCREEN, 1920);
  machine::SetSystemMetric(SM_CYSCREEN, 1080);
  PluginHandle plugin;
  ASSERT_EQ(g_exFunDlg, nullptr);
  OnSuperToolbox(*plugin);
  ASSERT_NE(g_exFunDlg, nullptr);
  const RECT expected{(1920 - ExFunDlg::kWidth) * 3 / 4, (1080 - ExFunDlg::kHeight) / 2,
                      (1920 - ExFunDlg::kWidth) * 3 / 4 + ExFunDlg::kWidth,
                      (1080 - ExFunDlg::kHeight) / 2 + ExFunDlg::kHeight};
  EXPECT_EQ(g_exFunDlg->window, expected);
  EXPECT_TRUE(g_exFunDlg->topmost);
  EXPECT_TRUE(g_exFunDlg->visible);
  EXPECT_EQ(g_exFunDlg->plugin, plugin.get());
  EXPECT_STREQ(g_exFunDlg->language, "EN");
  EXPECT_EQ(g_exFunDlg->shown, 1);
}

TEST_F(SuperToolboxTest, LaterCommandsReuseTheDialogWhereTheUserLeftIt) {
  PluginHandle plugin;
  OnSuperToolbox(*plugin);
  ExFunDlg* first = g_exFunDlg.get();
  const RECT moved{10, 20, 10 + ExFunDlg::kWidth, 20 + ExFunDlg::kHeight};
  first->window = moved;
  first->visible = false;  // closed with the caption's button: hidden, not destroyed
  // The second command finds the hidden dialog and shows it again at its moved position, with
  // shown rising to 2 and no new dialog made.
  OnSuperToolbox(*plugin);
  EXPECT_EQ(g_exFunDlg.get(), first);
  EXPECT_EQ(first->window, moved);
  EXPECT_TRUE(first->visible);
  EXPECT_EQ(first->shown, 2);
}

TEST_F(SuperToolboxTest, EveryCommandHandsOverTheLanguageJustRead) {
  PluginHandle plugin;
  const struct {
    const char* file;
    const char* shown;
  } steps[] = {{"CN", "CN"}, {"FR", "FR"}, {"EN", "EN"}, {"ENGLISHXX", "ENGLISH"}};
  for (const auto& step : steps) {
    // Each command reads the settings file again and hands the dialog the new language. ENGLISHXX
    // arrives cut to seven bytes.
    machine_.WriteSettingsFile(std::string("[Pirelon]\nLANGUAGE=") + step.file + "\n");
    EXPECT_EQ(RunCommand(*plugin, u"DAD_SuperToolbox"), S_OK);
    ASSERT_NE(g_exFunDlg, nullptr);
    EXPECT_STREQ(g_exFunDlg->language, step.shown) << step.file;
  }
  EXPECT_EQ(g_exFunDlg->shown, 4);
}

TEST_F(SuperToolboxTest, UnloadDestroysTheDialog) {
  PluginHandle plugin;
  OnSuperToolbox(*plugin);
  EXPECT_EQ(plugin->OnUnload(), S_OK);
  EXPECT_EQ(g_exFunDlg, nullptr);
}

TEST_F(SuperToolboxTest, LastReleaseWithoutUnloadDestroysTheDialog) {
  PluginHandle plugin;
  OnSuperToolbox(*plugin);
  // The final Release destroys the dialog even though OnUnload was never called.
  plugin.release()->Release();
  EXPECT_EQ(g_exFunDlg, nullptr);
}

TEST_F(SuperToolboxTest, AnotherObjectsEndLeavesTheDialogAlone) {
  PluginHandle owner;
  PluginHandle other;
  OnSuperToolbox(*owner);
  // Releasing an object that never opened the dialog leaves the owner's dialog and its plugin
  // pointer in place.
  other.release()->Release();
  ASSERT_NE(g_exFunDlg, nullptr);
  EXPECT_EQ(g_exFunDlg->plugin, owner.get());
}

}  // namespace
