// What writing a long plot text holds in memory, counted (never timed): every allocation of
// this program goes through the counting operators of support/counting_new.cpp, which keep the
// highest number of bytes live at once. The text goes to its file in chunks while the paths are
// turned into text, so a plot file of megabytes adds no more than a chunk to what its paths
// already hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>

#include "editions/velmora/velmora_plot_text.h"
#include "output/plot_file_replace.h"
#include "output/save_plt_file.h"
#include "plot_page.h"
#include "support/counting_new.h"
#include "plugin/vgapp_plugin.h"

namespace {

using counting_new::PeakGrowthOf;

// Zigzags a hundredth of an inch high in steps of a thousandth along x: every segment plots,
// and every point takes a few digits of text.
CutPathList ZigzagPaths(int paths, int segments) {
  CutPathList list(static_cast<std::size_t>(paths));
  for (int p = 0; p < paths; ++p) {
    for (int i = 0; i < segments; ++i) {
      const double y = p / 10.0;
      list[p].push_back({i / 1000.0, y + (i % 2) / 100.0, (i + 1) / 1000.0, y + ((i + 1) % 2) / 100.0});
    }
  }
  return list;
}

constexpr std::size_t kTextBytes = std::size_t{4} << 20;  // at least this much plot text

TEST(PlotTextMemory, TheBodyGoesToTheFileWithoutBeingHeldWhole) {
  MachineRoot machine;
  std::filesystem::create_directories(machine.Native(u"C:\\Jobs"));
  const CutPathList crease = ZigzagPaths(120, 2000);
  CutPathList cut = ZigzagPaths(120, 2000);
  const std::size_t growth = PeakGrowthOf([&] {
    ASSERT_TRUE(ReplacePlotFile(u"C:\\Jobs\\long.plt", [&](PlotTextOut& out) {
      out.Append("MD0,0,1000,1000,5;IN;PA;");
      AppendPenBodies(out, crease, std::move(cut), kVelmoraPlotFile, {0, 0});
      out.Append(kPlotEnd);
    }));
  });
  const std::uintmax_t written = std::filesystem::file_size(machine.Native(u"C:\\Jobs\\long.plt"));
  ASSERT_GE(written, kTextBytes);
  EXPECT_LT(growth, written / 8) << "bytes held at once while writing " << written;
}

TEST(PlotTextMemory, SavePltFileHoldsLittleMoreThanReadingTheLayers) {
  // The same page twice: once only its Crease and Cut layers read, once Save Plt File on it. The
  // text is written while the paths read are held; the old way held the whole text beside them.
  // Dashed lines give much text for few host reads: each 180 mm line is 900 dashes of 0.1 mm.
  const auto makePage = [](PlotPage& page) {
    page.app->calls.SetRecording(false);
    page.AddMarks({{10, 10}, {200, 10}, {10, 287}, {200, 287}});
    for (int row = 0; row < 220; ++row) {
      const double y = 20 + 1.05 * row;
      const auto line = page.AddLine(u"Cut Layer", {15, y}, {195, y});
      line->outline.width = 0.004;  // inches: dash entries of 0.1 mm
      line->outline.dashes = {{1, 1}};
    }
  };
  std::size_t reading = 0;
  {
    PlotPage page;
    makePage(page);
    reading = PeakGrowthOf([&] { ReadCreaseAndCut(*page.plugin, kVelmoraPlotFile); });
  }
  PlotPage page;
  makePage(page);
  std::filesystem::create_directories(page.machine.Native(u"C:\\Jobs"));
  machine::QueueSaveDialogAnswer(u"C:\\Jobs\\long");
  const std::size_t saving = PeakGrowthOf([&] { OnSavePltFile(*page.plugin); });
  const std::uintmax_t written = std::filesystem::file_size(page.machine.Native(u"C:\\Jobs\\long.plt"));
  ASSERT_GE(written, kTextBytes);
  EXPECT_LT(saving, reading + written / 8) << "reading held " << reading << ", the text is " << written;
}

}  // namespace
