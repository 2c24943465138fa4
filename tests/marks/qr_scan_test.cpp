// A scanner reads the job code that Add QR Code draws: hostsim draws the page picture at 24 pixels
// per mm and zbarimg decodes it. zbarimg reads a mirrored code as well, so the place of each
// module (rows not swapped with columns, y not flipped) is checked beside the drawing itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program (searched in PATH) with its standard output caught; the exit status, or -1.
int RunProgram(std::vector<std::string> arguments, const fs::path& output) {
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

class QRScan : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavro-qr-scan-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::create_directories(dir_ / "machine" / "C" / "Users" / "Public" / "Documents");
  }
  void TearDown() override { fs::remove_all(dir_); }

  void WriteSettings(const std::string& text) const {
    std::ofstream(dir_ / "machine" / "C" / "Users" / "Public" / "Documents" / "Pirelon.ini") << text;
  }

  // Add QR Code on an empty A4 page; the symbols zbarimg reads from the picture, sorted.
  std::vector<std::string> ScanAfterAddQRCode() const {
    const fs::path document = dir_ / "page.json";
    std::ofstream(document) << R"({"page": {"width": 210, "height": 297}, "layers": [{"name": "Art"}]})";
    const fs::path picture = dir_ / "page.png";
    const int hostsim = RunProgram({HOSTSIM_PROGRAM, "--root", (dir_ / "machine").string(), "--plugin", "Velmora.cpg",
                                    "--document", document.string(), "--click", "DAD_AddQRCode", "--out-png",
                                    picture.string(), "--png-scale", "24"},
                                   dir_ / "hostsim.txt");
    EXPECT_EQ(hostsim, 0);
    const int zbar = RunProgram({"zbarimg", "--quiet", picture.string()}, dir_ / "zbar.txt");
    EXPECT_EQ(zbar, 0) << "zbarimg found no code";
    std::vector<std::string> symbols = Lines(dir_ / "zbar.txt");
    std::sort(symbols.begin(), symbols.end());
    return symbols;
  }

  fs::path dir_;
};

TEST_F(QRScan, TheCodeReadsAsTheJobNumber) {
  WriteSettings("[Pirelon]\nQRCODE=1234567\n");
  EXPECT_EQ(ScanAfterAddQRCode(), (std::vector<std::string>{"QR-Code:1234568"}));
}

TEST_F(QRScan, BothCodesOfTheDiagonalLayoutRead) {
  WriteSettings("[Pirelon]\nQR_DIAGONAL=1\n");
  EXPECT_EQ(ScanAfterAddQRCode(), (std::vector<std::string>{"QR-Code:50000001", "QR-Code:50000001"}));
}

TEST_F(QRScan, ANegativeNumberReadsWithItsSign) {
  WriteSettings("[Pirelon]\nQRCODE=-2147483648\nQR_SIZE=12\n");
  EXPECT_EQ(ScanAfterAddQRCode(), (std::vector<std::string>{"QR-Code:-2147483647"}));
}

}  // namespace
