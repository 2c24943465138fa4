// Loading, driving and unloading a plug-in built for the test.
#include <gtest/gtest.h>

#include "hostsim/handles.h"
#include "hostsim/loader.h"

namespace {

using hostsim::PluginLoader;

class LoaderTest : public ::testing::Test {
 protected:
  // Each test gets a new simulated application for its loaders to drive.
  std::shared_ptr<hostsim::Application> app = hostsim::Application::Create();
};

TEST_F(LoaderTest, LoadRegistersTheCommandAndItsButtonAndSubscribes) {
  PluginLoader loader(app);
  // On failure, the loader's error text is printed with the assertion.
  ASSERT_TRUE(loader.Load(TEST_PLUGIN)) << loader.error();
  EXPECT_EQ(loader.attachResult(), 0x100);
  EXPECT_EQ(loader.onLoadStatus(), S_OK);
  ASSERT_NE(app->FindCommand(u"Test_Hello"), nullptr);
  auto bar = app->FindCommandBar(u"Test Bar");
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->controls.size(), 1u);
  EXPECT_EQ(bar->controls[0]->commandId, u"Test_Hello");
  // Loading subscribes exactly one event sink, and unloading must remove it.
  EXPECT_EQ(app->sinkCount(), 1u);

  EXPECT_EQ(loader.Unload(), 0u);  // the plug-in freed itself on the last Release
  EXPECT_EQ(loader.onUnloadStatus(), S_OK);
  EXPECT_EQ(app->FindCommand(u"Test_Hello"), nullptr);
  // Unloading removes the plug-in's control and command but leaves the bar it added.
  EXPECT_TRUE(app->FindCommandBar(u"Test Bar")->controls.empty());  // the bar itself stays
  EXPECT_EQ(app->sinkCount(), 0u);
  EXPECT_FALSE(loader.loaded());
}

TEST_F(LoaderTest, StateEventsFollowDocumentsAndQueriesAnswerOnlyOwnCommands) {
  PluginLoader loader(app);
  ASSERT_TRUE(loader.Load(TEST_PLUGIN)) << loader.error();
  // Neither VARIANT_TRUE nor VARIANT_FALSE, so a query the plug-in leaves unanswered shows as this
  // value coming back unchanged.
  constexpr VARIANT_BOOL kUntouched = 0x55;
  // With no document open, the plug-in reports its command as disabled.
  EXPECT_EQ(loader.QueryEnabled(u"Test_Hello", kUntouched), VARIANT_FALSE);
  auto doc = app->OpenDocument(8, 8);  // event 1
  EXPECT_EQ(loader.QueryEnabled(u"Test_Hello", kUntouched), VARIANT_TRUE);
  EXPECT_EQ(loader.QueryEnabled(u"Other_Command", kUntouched), kUntouched);
  // One pair per control, its second member being the enabled state.
  const auto states = loader.RefreshControlStates();
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].second, VARIANT_TRUE);
  app->CloseDocument(doc);  // event 7
  EXPECT_EQ(loader.QueryEnabled(u"Test_Hello", kUntouched), VARIANT_FALSE);

  // Documents that a plug-in creates and closes through the host send the same events.
  HostApplicationPtr host = hostsim::MakeApplicationHandle(app);
  // A 4 by 1 document created through the host interfaces must enable the command just as
  // OpenDocument did, and closing it must disable the command again.
  HostDocumentOptionsPtr options = host->CreateDocumentOptions();
  options->SetWidth(4);
  options->SetHeight(1);
  HostDocumentPtr created = host->CreateDocument(options);
  EXPECT_EQ(loader.QueryEnabled(u"Test_Hello", kUntouched), VARIANT_TRUE);
  created->Close();
  EXPECT_EQ(loader.QueryEnabled(u"Test_Hello", kUntouched), VARIANT_FALSE);
}

TEST_F(LoaderTest, ClickRunsTheCommandAgainstTheDocument) {
  PluginLoader loader(app);
  ASSERT_TRUE(loader.Load(TEST_PLUGIN)) << loader.error();
  // With no document the command fails inside the plug-in, yet Click still returns S_OK.
  EXPECT_EQ(loader.Click(u"Test_Hello"), S_OK);  // no document: the plug-in catches the failure
  auto doc = app->OpenDocument(8, 8);
  // Only Test_Hello adds a shape; clicking an unknown command adds nothing, so the layer ends up
  // with one rectangle.
  loader.Click(u"Test_Hello");
  loader.Click(u"Something_Else");
  const auto& shapes = doc->activePage->activeLayer->shapes;
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->kind, hostsim::ShapeKind::Rectangle);
}

// The first load's bar outlives its unload, and the second load reuses it, so there is still one
// bar with exactly one control.
TEST_F(LoaderTest, SecondLoadFindsTheBarAndReplacesNothingElse) {
  {
    PluginLoader first(app);
    ASSERT_TRUE(first.Load(TEST_PLUGIN)) << first.error();
  }  // unloaded by the destructor
  PluginLoader second(app);
  ASSERT_TRUE(second.Load(TEST_PLUGIN)) << second.error();
  EXPECT_EQ(app->commandBars.size(), 1u);
  EXPECT_EQ(app->commandBars[0]->controls.size(), 1u);
}

struct BadPluginCase {
  const char* name;
  const char* path;
  const char* errorPart;
};

// Each broken plug-in fails to load with an error naming the failing step, is not left loaded and
// leaves no event sink behind.
TEST_F(LoaderTest, BadPluginsAreReportedNotDereferenced) {
  const BadPluginCase cases[] = {
      {"missing file", "/nonexistent/Nothing.cpg", "cannot open"},
      {"no export", TEST_PLUGIN_NO_EXPORT, "exports no AttachPlugin"},
      {"null object", TEST_PLUGIN_NO_OBJECT, "no plug-in object"},
      {"failing export", TEST_PLUGIN_BAD_RESULT, "AttachPlugin failed"},
      {"failing OnLoad", TEST_PLUGIN_LOAD_FAILS, "OnLoad failed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PluginLoader loader(app);
    EXPECT_FALSE(loader.Load(c.path));
    EXPECT_NE(loader.error().find(c.errorPart), std::string::npos) << loader.error();
    EXPECT_FALSE(loader.loaded());
    // Unload after a failed load has nothing to release and returns 0.
    EXPECT_EQ(loader.Unload(), 0u);  // nothing to unload
    EXPECT_EQ(app->sinkCount(), 0u);
  }
  PluginLoader loader(app);
  // Attaching a null plug-in object fails instead of dereferencing it.
  EXPECT_FALSE(loader.Attach(nullptr));
}

}  // namespace
