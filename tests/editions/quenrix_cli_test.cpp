// The built Quenrix.cpg run by the hostsim program as a user runs it: the job code read off the
// page picture (12 pixels per mm, as the example run draws it) by zbarimg.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "hostsim_cli/cli_run.h"

namespace {

class QuenrixRun : public CliTest {
 protected:
  void WriteQuenrixSettings(const std::string& text) const {
    const fs::path file = dir_ / "machine" / "C" / "Users" / "Public" / "Documents" / "Quenrix.ini";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // hostsim on an empty A4 page with Quenrix, the clicks given, and a picture of the page.
  ProgramRun RunOnEmptyPage(const std::vector<std::string>& clicks, std::vector<std::string> more = {}) const {
    const fs::path document =
        WriteDocument(R"({"page": {"width": 210, "height": 297}, "layers": [{"name": "Art"}]})");
    std::vector<std::string> arguments{"--root", (dir_ / "machine").string(), "--plugin", "Quenrix.cpg",
                                       "--document", document.string(), "--out-png", (dir_ / "page.png").string(),
                                       "--png-scale", "12"};
    for (const std::string& click : clicks) arguments.insert(arguments.end(), {"--click", click});
    arguments.insert(arguments.end(), more.begin(), more.end());
    return Hostsim(arguments);
  }
  // The symbols zbarimg reads off the page picture, sorted.
  std::vector<std::string> ScanPage() const {
    const ProgramRun zbar = Start("zbarimg", {"--quiet", (dir_ / "page.png").string()});
    EXPECT_EQ(zbar.status, 0) << "zbarimg found no code";
    std::vector<std::string> symbols;
    std::istringstream lines(zbar.out);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) symbols.push_back(line);
    std::sort(symbols.begin(), symbols.end());
    return symbols;
  }
};

TEST_F(QuenrixRun, TheJobCodeInsideTheTopLeftMarkReadsAsTheJobNumber) {
  WriteQuenrixSettings("[Quenrix]\nQRCODE=1234567\n");
  const ProgramRun run = RunOnEmptyPage({"KVX_AddMarkRt", "KVX_AddQRCode"});
  ASSERT_EQ(run.status, 0) << run.Messages();
  EXPECT_EQ(ScanPage(), (std::vector<std::string>{"QR-Code:1234568"}));
}

}  // namespace
