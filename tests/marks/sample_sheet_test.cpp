// The hostsim program on the sample sticker sheet with Velmora: clicking Add Mark Circle puts the
// marks on the page, and the page picture shows them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/hostsim_cli/png_reader.h"

// environ is declared here so that posix_spawn can hand hostsim the test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh temporary directory that holds a simulated machine root and everything
// hostsim writes; SetUp creates it and TearDown deletes it all again.
class SampleSheet : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the trailing XXXXXX in place, so after the call pattern holds the
    // directory it created; if creation fails, the assertion ends the test.
    std::string pattern = (fs::temp_directory_path() / "tavro-marks-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The Documents folder exists before a test body runs, so a test can put Pirelon.ini there
    // before it starts hostsim.
    fs::create_directories(Documents());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The public Documents folder inside the root that is passed to hostsim as --root.
  fs::path Documents() const { return dir_ / "machine" / "C" / "Users" / "Public" / "Documents"; }

  // Runs hostsim on the sheet, clicking Add Mark Circle; true when it ends with 0.
  bool RunAddMarkCircle() const {
    // Compiled in (see CMakeLists.txt).
    const fs::path program = HOSTSIM_PROGRAM;
    // The sheet is read from the source tree, while every output goes to the temporary directory.
    const fs::path sheet = fs::path(TAVRO_TEST_SOURCE_DIR) / "examples" / "sticker-sheet.json";
    // arguments owns the strings for the whole call, because argv only points into them.
    std::vector<std::string> arguments{program.string(), "--root", (dir_ / "machine").string(), "--plugin",
                                       "Velmora.cpg", "--document", sheet.string(), "--click", "DAD_AddMarkCircle",
                                       "--out-json", (dir_ / "out.json").string(), "--out-png", (dir_ / "out.png").string()};
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    // posix_spawn needs argv to end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output (descriptor 1) goes to stdout.txt, which is truncated on every
    // run.
    posix_spawn_file_actions_addopen(&actions, 1, (dir_ / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // argv[0] is the full program path, and posix_spawn uses it as given without searching PATH.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly; nonzero means no child started, so there is
    // nothing to wait for.
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal and a nonzero exit code both count as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  // Shapes per layer of the document written back.
  std::map<std::string, std::size_t> ShapesPerLayer() const {
    std::map<std::string, std::size_t> counts;
    // parse throws if out.json is missing or malformed, and the exception fails the test.
    const auto document = nlohmann::json::parse(std::ifstream(dir_ / "out.json"));
    // at throws when a layer has no name or no shapes; two layers with the same name keep the
    // later count.
    for (const auto& layer : document.at("layers")) counts[layer.at("name")] = layer.at("shapes").size();
    return counts;
  }

  fs::path dir_;
};

// The picture has 4 pixels per millimetre, y down from the page's top edge.
Rgb8 PixelAt(const PngImage& png, double xMm, double yMm) {
  // Page y counts up from the bottom and is flipped against the 297 mm height; for example (9,
  // 288) mm becomes column 36, row 36, and the casts truncate toward zero.
  return png.At(static_cast<int>(xMm * 4), static_cast<int>((297 - yMm) * 4));
}
constexpr Rgb8 kBlack{0, 0, 0};
constexpr Rgb8 kWhite{255, 255, 255};

TEST_F(SampleSheet, FourMarksAndTheAssistOutlineShowOnThePage) {
  ASSERT_TRUE(RunAddMarkCircle());
  const auto shapes = ShapesPerLayer();
  EXPECT_EQ(shapes.at("Mark Layer"), 4u);
  EXPECT_EQ(shapes.at("Assist Layer"), 1u);
  EXPECT_EQ(shapes.at("Extra Layer"), 0u);
  // Only that these layers exist is checked, not how many shapes they hold.
  EXPECT_EQ(shapes.count("Crease Layer"), 1u);
  EXPECT_EQ(shapes.count("Cut Layer"), 1u);

  const PngImage png(dir_ / "out.png");
  ASSERT_TRUE(png.ok());
  for (auto [x, y] : {std::pair{9.0, 288.0}, {201.0, 288.0}, {9.0, 9.0}, {201.0, 9.0}})
    EXPECT_EQ(PixelAt(png, x, y), kBlack) << "mark at (" << x << ", " << y << ") mm";
  // 291.3 and 284.7 are 3.3 mm above and below the top-left mark's centre at 288.
  EXPECT_EQ(PixelAt(png, 9, 291.3), kBlack) << "upper bar of the top-left mark";
  EXPECT_EQ(PixelAt(png, 9, 284.7), kBlack) << "lower bar";
  EXPECT_EQ(PixelAt(png, 201, 291.3), kWhite) << "the top-right mark has no bars";
  // The assist outline in the margin is magenta.
  const Rgb8 assist = PixelAt(png, 100, 294.5);
  // Any strongly red and blue pixel with green below 220 is accepted, not one exact colour.
  EXPECT_TRUE(assist.r > 200 && assist.g < 220 && assist.b > 200) << assist;
}

TEST_F(SampleSheet, TheSegmentedLayoutAddsARowEvery100mm) {
  // The temporary ofstream is flushed and closed at the end of this statement, so hostsim finds
  // the complete file.
  std::ofstream(Documents() / "Pirelon.ini") << "[Pirelon]\nPAGE_SEG_ENABLE=1\nPAGE_SEG_LEN=100\n";
  ASSERT_TRUE(RunAddMarkCircle());
  const auto shapes = ShapesPerLayer();
  // Eight marks are four rows of two, matching the four y positions checked below.
  EXPECT_EQ(shapes.at("Mark Layer"), 8u);
  EXPECT_EQ(shapes.at("Extra Layer"), 3u);

  const PngImage png(dir_ / "out.png");
  ASSERT_TRUE(png.ok());
  // 288, 188 and 88 are 100 mm apart, and the bottom row stays at 9 mm.
  for (double y : {288.0, 188.0, 88.0, 9.0}) {
    EXPECT_EQ(PixelAt(png, 9, y), kBlack) << "left mark at " << y << " mm";
    EXPECT_EQ(PixelAt(png, 201, y), kBlack) << "right mark at " << y << " mm";
  }
}

}  // namespace
