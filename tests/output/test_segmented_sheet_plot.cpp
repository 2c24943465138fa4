// The sample sheet cut strip by strip: segmented marks for every whole segment length from 1 to
// 150 mm, with the close offset on, and the plot file Save Plt File writes for it. Strip edges cut
// slivers off the paths; none may become a ring that the overcut walks round without end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "hostsim/document_json.h"
#include "hostsim/handles.h"
#include "editions/velmora/velmora_plot_text.h"
#include "output/save_plt_file.h"
#include "plot_grammar.h"
#include "plugin/command_handlers.h"
#include "plugin/settings_file.h"
#include "plugin/vgapp_plugin.h"
#include "tests/plugin/machine_root.h"
#include "tests/plugin/plugin_handle.h"
#include "tests/support/collected_plot_text.h"
#include "tests/support/file_contents.h"

namespace {

// The number of points of each pen run, strip after strip.
std::vector<std::size_t> RunSizes(const plotcheck::PlotFile& file) {
  std::vector<std::size_t> sizes;
  for (const plotcheck::PlotBlock& block : file.blocks) {
    for (const plotcheck::PenRun& run : block.runs) sizes.push_back(1 + run.points.size());
  }
  return sizes;
}

TEST(SegmentedSampleSheet, EveryWholeSegmentLengthGivesABoundedPlotFile) {
  const std::string sheet = ReadBytes(std::filesystem::path(TAVRO_TEST_SOURCE_DIR) / "examples" / "sticker-sheet.json");
  ASSERT_FALSE(sheet.empty());
  for (int segment = 1; segment <= 150; ++segment) {
    SCOPED_TRACE("segments of " + std::to_string(segment) + " mm");
    MachineRoot machine;
    std::filesystem::create_directories(machine.Native(u"C:\\Jobs"));
    auto app = hostsim::Application::Create();
    hostsim::ReadDocumentJson(*app, sheet);
    app->AddCommandBar(u"Tavro Standard");
    app->calls.SetRecording(false);
    PluginHandle plugin;
    plugin->application = hostsim::MakeApplicationHandle(app);
    const std::string keys = "[Pirelon]\nPAGE_SEG_ENABLE=1\nPAGE_SEG_LEN=" + std::to_string(segment) + "\n";

    machine.WriteSettingsFile(keys + "CLOSE_OFFSET_ENABLE=0\n");
    LoadSettings(*plugin);
    OnAddMarkCircle(*plugin);
    const plotcheck::PlotReading plain = plotcheck::ReadPlotFile(PlotTextOf(BuildPlotText, *plugin));
    ASSERT_TRUE(plain.file) << plain.error;

    machine.WriteSettingsFile(keys + "CLOSE_OFFSET_ENABLE=1\n");  // CLOSE_OFFSET: 0.5 mm
    machine::QueueSaveDialogAnswer(u"C:\\Jobs\\sheet");
    OnSavePltFile(*plugin);
    plugin->application = nullptr;
    const plotcheck::PlotReading overcut = plotcheck::ReadPlotFile(ReadBytes(machine.Native(u"C:\\Jobs\\sheet.plt")));
    ASSERT_TRUE(overcut.file) << overcut.error;

    // The same strips and pen runs. Every closed path of the sheet is longer than the overcut, so
    // the overcut walks it at most once more and a piece; with a corner arc of at most 7
    // segments after every segment, a run of n points has at most 16 n + 8 with the overcut.
    EXPECT_GE(plain.file->blocks.size(), 2u);
    EXPECT_EQ(overcut.file->blocks.size(), plain.file->blocks.size());
    const std::vector<std::size_t> without = RunSizes(*plain.file);
    const std::vector<std::size_t> with = RunSizes(*overcut.file);
    ASSERT_EQ(with.size(), without.size());
    for (std::size_t i = 0; i < with.size(); ++i) {
      EXPECT_LE(with[i], 16 * without[i] + 8) << "run " << i << ": " << with[i] << " points, " << without[i]
                                              << " without the overcut";
    }
  }
}

}  // namespace
