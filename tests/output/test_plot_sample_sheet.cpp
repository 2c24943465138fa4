// The README's road on the sample sheet, through the hostsim program and the built Velmora.cpg:
// Add Mark Circle, then Save Plt File. The plot file holds the sheet's cut paths measured from
// its first mark, and the grammar reader and hp2xx both take it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/output/sample_sheet_runs.h"

namespace {

namespace fs = std::filesystem;

TEST(SampleSheetPlot, AddMarkCircleThenSavePltFileWriteAPlotFileHp2xxDraws) {
  std::string pattern = (fs::temp_directory_path() / "tavro-sample-plot-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string command = std::string("'") + HOSTSIM_PROGRAM + "' --root '" + (dir / "machine").string() +
                              "' --plugin Velmora.cpg --document '" + TAVRO_TEST_SOURCE_DIR +
                              "/examples/sticker-sheet.json' --click DAD_AddMarkCircle --click DAD_SavePltFile"
                              " --save-answer 'C:\\Users\\Public\\Documents\\Ostrivan\\sheet.txt' >'" +
                              (dir / "log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  const fs::path plot = dir / "machine" / "C" / "Users" / "Public" / "Documents" / "Ostrivan" / "sheet.plt";
  std::ifstream in(plot, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text);
  ASSERT_TRUE(reading.file) << reading.error;
  // Four marks (code 4, the 5 mm diameter), no job number; eight outlines and eight holes cut.
  ASSERT_TRUE(reading.file->ps);
  EXPECT_EQ((*reading.file->ps)[4], "4");
  EXPECT_EQ((*reading.file->ps)[5], "200");
  ASSERT_EQ(reading.file->blocks.size(), 1u);
  EXPECT_EQ(reading.file->blocks[0].runs.size(), 16u);
  for (const plotcheck::PenRun& run : reading.file->blocks[0].runs) EXPECT_EQ(run.pen, 2);

  // The sheet's labels and holes from the first mark at (9, 9) mm.
  plotcheck::ExpectSampleSheetRuns(reading.file->blocks[0], 9);

  const plotcheck::Hp2xxReport report = plotcheck::RunHp2xx(plot.string());
  EXPECT_EQ(report.exitCode, 0) << report.log;
  EXPECT_EQ(report.unexpected, 0) << report.log;
  EXPECT_EQ(report.pages, 1u) << report.log;
  EXPECT_EQ(report.pens, (std::set<int>{1, 2})) << report.log;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
