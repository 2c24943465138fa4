// Quenrix's road on the sample sheet through the hostsim program and the built Quenrix.cpg:
// Add Mark Rt, then Save Plt File. The plot file holds the sheet's cut paths measured from the
// corner of the right-angle mark frame, and the grammar reader and hp2xx both take it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/output/sample_sheet_runs.h"

namespace {

namespace fs = std::filesystem;

TEST(QuenrixSampleSheetPlot, AddMarkRtThenSavePltFileWriteAPlotFileHp2xxDraws) {
  std::string pattern = (fs::temp_directory_path() / "tavro-quenrix-plot-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string command = std::string("'") + HOSTSIM_PROGRAM + "' --root '" + (dir / "machine").string() +
                              "' --plugin Quenrix.cpg --document '" + TAVRO_TEST_SOURCE_DIR +
                              "/examples/sticker-sheet.json' --click KVX_AddMarkRt --click KVX_SavePltFile"
                              " --save-answer 'C:\\Users\\Public\\Documents\\sheet' >'" +
                              (dir / "log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  const fs::path plot = dir / "machine" / "C" / "Users" / "Public" / "Documents" / "sheet.plt";
  std::ifstream in(plot, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text, plotcheck::Dialect::Quenrix);
  ASSERT_TRUE(reading.file) << reading.error;
  // The frame 5 mm in from the edges, no job number; eight outlines and eight holes cut.
  EXPECT_EQ(text.rfind("PS11880,8400,200,200,8;MD0,0,11480,8000,8;IN;PA;SP1;SP2;", 0), 0u) << text;
  ASSERT_EQ(reading.file->blocks.size(), 1u);
  ASSERT_EQ(reading.file->blocks[0].runs.size(), 16u);
  for (const plotcheck::PenRun& run : reading.file->blocks[0].runs) EXPECT_EQ(run.pen, 2);

  // The sheet's labels and holes from the frame's corner at (5, 5) mm.
  plotcheck::ExpectSampleSheetRuns(reading.file->blocks[0], 5);

  const plotcheck::Hp2xxReport report = plotcheck::RunHp2xx(plot.string());
  EXPECT_EQ(report.exitCode, 0) << report.log;
  EXPECT_EQ(report.unexpected, 0) << report.log;
  EXPECT_EQ(report.pages, 1u) << report.log;
  EXPECT_EQ(report.pens, (std::set<int>{1, 2})) << report.log;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
