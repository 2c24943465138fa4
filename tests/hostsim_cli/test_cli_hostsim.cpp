// The `hostsim` program, run as a user runs it: on the sample sticker sheet with Velmora, and on
// broken documents and command lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cli_run.h"
#include "hostsim/document_json.h"
#include "png_reader.h"
#include "support/pdf_check.h"

namespace {

namespace fs = std::filesystem;

using HostsimTest = CliTest;

// The sample sheet: A4 at `scale` pixels per mm (4 unless told), eight 80 x 50 mm labels in two
// columns and four rows from (20, 33.5) mm, 10 mm apart, their cut outlines red.
void ExpectStickerSheet(const fs::path& file, double scale = 4) {
  const PngImage png(file);
  ASSERT_TRUE(png.ok()) << file;
  EXPECT_EQ(png.width(), static_cast<int>(210 * scale));
  EXPECT_EQ(png.height(), static_cast<int>(297 * scale));
  // Red outline pixels (anti-aliased at the edge): red well above green and blue.
  auto redNear = [&](int x, int y, bool alongX) {
    for (int d = -2; d <= 2; ++d) {
      const Rgb8 c = alongX ? png.At(x + d, y) : png.At(x, y + d);
      if (c.r > 200 && c.g < 160 && c.b < 160) return true;
    }
    return false;
  };
  for (int column = 0; column < 2; ++column) {
    for (int row = 0; row < 4; ++row) {
      SCOPED_TRACE("label in column " + std::to_string(column) + ", row " + std::to_string(row));
      const double left = 20 + column * 90, bottom = 33.5 + row * 60;
      auto px = [&](double mm) { return static_cast<int>(mm * scale); };
      auto py = [&](double mm) { return static_cast<int>((297 - mm) * scale); };
      EXPECT_TRUE(redNear(px(left + 40), py(bottom + 50), false)) << "top edge";
      EXPECT_TRUE(redNear(px(left + 40), py(bottom), false)) << "bottom edge";
      EXPECT_TRUE(redNear(px(left), py(bottom + 25), true)) << "left edge";
      EXPECT_TRUE(redNear(px(left + 80), py(bottom + 25), true)) << "right edge";
      // The label's middle holds its artwork, not an outline.
      EXPECT_FALSE(redNear(px(left + 60), py(bottom + 12), false)) << "inside";
    }
  }
  // Between the columns and in the top margin, clear of the registration marks and the job code,
  // the page is white.
  EXPECT_EQ(png.At(static_cast<int>(105 * scale), static_cast<int>(148.5 * scale)), (Rgb8{255, 255, 255}));
  EXPECT_EQ(png.At(static_cast<int>(30 * scale), static_cast<int>(5 * scale)), (Rgb8{255, 255, 255}));
}

TEST_F(HostsimTest, StickerSheetWithVelmora) {
  auto arguments = SheetArguments();
  arguments.insert(arguments.end(), {"--codepage", "936", "--click", "DAD_AboutPlugin"});
  const ProgramRun run = Hostsim(arguments);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.Messages(), "");
  ExpectStickerSheet(dir_ / "out.png");

  // What happened, told on the way.
  EXPECT_NE(run.out.find("ANSI code page 936"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("loaded Velmora.cpg"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("command bar \"Tavro Standard\": 10 buttons"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("DAD_SavePltFile"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("(missing)"), std::string::npos) << "a button bitmap is missing:\n" << run.out;
  EXPECT_NE(run.out.find("click DAD_AboutPlugin \"About This Plugin\""), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("message box \"Tavro co.,ltd.\": Release Date: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("C:\\Users\\Public\\Documents\\Pirelon.ini"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(dir_ / "machine" / "C" / "Users" / "Public" / "Documents" / "Pirelon.ini"));

  // Nothing drew, so the document comes back as the file it was read from.
  EXPECT_EQ(ReadFile(dir_ / "out.json"), ReadFile(Example()));
}

// The lines of a call log file; each must read "Interface.Operation(arguments)" with an optional
// failure status and planted mark.
std::vector<std::string> CallLogLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(ReadFile(file));
  const std::regex call(R"(Host[A-Za-z]+\.[A-Za-z]+\(.*\)( -> 0x[0-9A-F]{8})?( planted)?)");
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(std::regex_match(line, call)) << line;
    lines.push_back(line);
  }
  return lines;
}

TEST_F(HostsimTest, CallLogOnlyWhenAskedAlsoForAFailedRun) {
  auto arguments = SheetArguments();
  arguments.insert(arguments.end(), {"--click", "DAD_AboutPlugin"});
  ProgramRun run = Hostsim(arguments);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.find("host calls"), std::string::npos) << run.out;

  const fs::path log = dir_ / "calls.txt";
  arguments.insert(arguments.end(), {"--call-log", log.string()});
  run = Hostsim(arguments);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto lines = CallLogLines(log);
  EXPECT_NE(run.out.find("wrote " + log.string() + " (" + std::to_string(lines.size()) + " host calls)"),
            std::string::npos)
      << run.out;
  // The load makes the bar, the click's About box is owned by the host's main window.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) {
                           return l.starts_with(R"(HostCommandBars.AddCommandBar("Tavro Standard", )");
                         }),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "HostApplication.GetMainWindowHandle()"), lines.end());

  // A click on a button that is not there ends the run before any click, and the log still tells
  // what happened: the load.
  fs::remove(log);
  arguments.insert(arguments.end(), {"--click", "DAD_NoSuchCommand"});
  run = Hostsim(arguments);
  EXPECT_EQ(run.status, 1);
  const auto failedLines = CallLogLines(log);
  EXPECT_NE(std::find_if(failedLines.begin(), failedLines.end(),
                         [](const std::string& l) {
                           return l.starts_with(R"(HostCommandBars.AddCommandBar("Tavro Standard", )");
                         }),
            failedLines.end());
  EXPECT_EQ(std::find(failedLines.begin(), failedLines.end(), "HostApplication.GetMainWindowHandle()"),
            failedLines.end());
}

TEST_F(HostsimTest, TheReadmesMainCommandDrawsTheSheet) {
  const ProgramRun run = Start("bash", {(SourceDir() / "examples" / "run-sticker-sheet.sh").string(), BuildDir().string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const fs::path picture = BuildDir() / "sample-out" / "sticker-sheet.png";
  ExpectStickerSheet(picture, 12);
  EXPECT_NE(run.out.find(picture.string()), std::string::npos) << run.out;

  // The sheet prints the fresh machine's first job number as a QR code, and a scanner reads it.
  const ProgramRun scan = Start("zbarimg", {"--quiet", picture.string()});
  EXPECT_EQ(scan.status, 0) << scan.err;
  EXPECT_EQ(scan.out, "QR-Code:50000001\n");
  // Save Plt File proposes that number as the name, and the plot file's header carries it with
  // the code's size (10 mm, 400 units) and centre, 9 mm from the top and 17 mm from the left.
  EXPECT_NE(run.out.find("(proposed \"C:\\Users\\Public\\Documents\\Ostrivan\\QR Jobs\\50000001\")"),
            std::string::npos)
      << run.out;
  const std::string plot =
      ReadFile(BuildDir() / "sample-out" / "machine" / "C" / "Users" / "Public" / "Documents" / "Ostrivan" /
               "sticker-sheet.plt");
  const std::string header = plot.substr(0, plot.find(';') + 1);
  EXPECT_TRUE(header.starts_with("PS")) << header;
  EXPECT_TRUE(header.ends_with(",5,200,50000001,400,360,680;")) << header;
  // The road ends with the companion's stand-in holding a PDF and a plot file.
  EXPECT_NE(run.out.find("  pdf ok: C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("  plot ok: C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt\n"), std::string::npos) << run.out;
  const fs::path work = BuildDir() / "sample-out" / "machine" / "C" / "Users" / "Public" / "Documents" / "Ostrivan";
  for (const char* pdf : {"sticker-sheet.pdf", "RORADIZ.pdf"}) {
    const pdfcheck::ToolRun check = pdfcheck::QpdfCheck(work / pdf);
    EXPECT_EQ(check.exitCode, 0) << pdf << ": " << check.output;
  }
}

// Each example script from a checkout whose path is over 150 characters deep and has a blank:
// hp2xx, which overflows a buffer on long names, still draws every plot file, and every picture
// the script names is there. The build tree of its own borrows the built programs.
struct ExampleScript {
  const char* script;
  std::vector<const char*> pictures;  // relative to the build tree
};

void PrintTo(const ExampleScript& example, std::ostream* os) { *os << example.script; }

class ExampleInADeepFolder : public CliTest, public ::testing::WithParamInterface<ExampleScript> {};

TEST_P(ExampleInADeepFolder, RunsAndDrawsEveryPicture) {
  const fs::path deep = dir_ / "with blank" / std::string(70, 'd') / std::string(70, 'e') / "tavro";
  fs::create_directories(deep / "build");
  fs::create_directory_symlink(SourceDir(), deep / "checkout");
  fs::create_directory_symlink(BuildDir() / "hostsim", deep / "build" / "hostsim");
  fs::create_directory_symlink(BuildDir() / "examples", deep / "build" / "examples");
  ASSERT_GT((deep / "checkout").string().size(), 150u);
  const ProgramRun run =
      Start("bash", {(deep / "checkout" / "examples" / GetParam().script).string(), (deep / "build").string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* picture : GetParam().pictures) EXPECT_TRUE(PngImage(deep / "build" / picture).ok()) << picture;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ExampleInADeepFolder,
    ::testing::Values(
        ExampleScript{"run-sticker-sheet.sh",
                      {"sample-out/sticker-sheet.png", "sample-out/sticker-sheet-plot.png", "sample-out/RORADIZ-plot.png"}},
        ExampleScript{"run-quenrix-sheet.sh", {"quenrix-out/sticker-sheet.png", "quenrix-out/sticker-sheet-plot.png"}},
        ExampleScript{"run-outline-stickers.sh",
                      {"sample-out/outline/contoured.png", "sample-out/outline/outline-stickers.png",
                       "sample-out/outline/plot.png"}},
        ExampleScript{"run-toolbox-cleanup.sh",
                      {"sample-out/toolbox/table.png", "sample-out/toolbox/table-plot.png",
                       "sample-out/toolbox/split.png", "sample-out/toolbox/split-plot.png"}},
        ExampleScript{"run-sticker-generate.sh",
                      {"sample-out/generate/rectangles.png", "sample-out/generate/rectangles-plot.png",
                       "sample-out/generate/rectangles-dialog.png", "sample-out/generate/mobius.png",
                       "sample-out/generate/mobius-plot.png", "sample-out/generate/mobius-dialog.png"}}),
    [](const ::testing::TestParamInfo<ExampleScript>& example) {
      std::string name = fs::path(example.param.script).stem().string();
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

// Send Extra and Save Pdf File through the program: the registry value from the command line,
// every published PDF (the user's document's and the temporary tail document's), the program
// started, and the message posted to a companion already running.
TEST_F(HostsimTest, ReportsEveryPublishedPdfAndTheHandOff) {
  const fs::path documents = dir_ / "machine" / "C" / "Users" / "Public" / "Documents";
  fs::create_directories(documents);
  std::ofstream(documents / "Pirelon.ini") << "[Pirelon]\nMARK_POINT_MODE=1\n";  // two marks: a tail PDF
  // The process list is the real one: a name of this test's own, which no other test runs.
  const std::string companion = "Cutter-" + std::to_string(getpid()) + ".exe";
  auto arguments = SheetArguments();
  for (const std::string& a : {std::string("--click"), std::string("DAD_AddMarkCircle"), std::string("--click"),
                               std::string("DAD_SavePdfFile"), std::string("--save-answer"),
                               std::string("C:\\Users\\Public\\Documents\\Ostrivan\\sheet"),
                               std::string("--registry-value"),
                               "HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro\\path=C:\\Tools\\" + companion,
                               std::string("--click"), std::string("DAD_SendExtra"), std::string("--out-pdf")})
    arguments.push_back(a);
  arguments.push_back((dir_ / "out.pdf").string());
  const ProgramRun run = Hostsim(arguments);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const std::string& line :
       {std::string("published PDF C:\\Users\\Public\\Documents\\Ostrivan\\sheet.pdf from the document\n"),
        std::string("published PDF C:\\Users\\Public\\Documents\\Ostrivan\\sheet_tail.pdf from document "),
        std::string("published PDF C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf from the document\n"),
        "program run (\"open\"): C:\\Tools\\" + companion +
            " -f C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf "
            "C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt (not started)\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  const fs::path work = documents / "Ostrivan";
  for (const fs::path& pdf : {work / "sheet.pdf", work / "sheet_tail.pdf", dir_ / "out.pdf"}) {
    const pdfcheck::ToolRun check = pdfcheck::QpdfCheck(pdf);
    EXPECT_EQ(check.exitCode, 0) << pdf << ": " << check.output;
  }
  const pdfcheck::PdfInfo tail = pdfcheck::ReadPdfInfo(work / "sheet_tail.pdf");
  EXPECT_NEAR(tail.heightPoints, 51.0236, 0.0001) << tail.log;

  // Now with a program of the registered name running: the message instead of a start. The
  // registry value stays on the machine from the run before.
  const fs::path running = dir_ / companion;
  fs::copy_file("/bin/sleep", running);
  pid_t pid = 0;
  std::string program = running.string(), seconds = "60";
  char* argv[] = {program.data(), seconds.data(), nullptr};
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  const ProgramRun again = Hostsim({"--root", (dir_ / "machine").string(), "--plugin", "Velmora.cpg", "--document",
                                    Example().string(), "--click", "DAD_SendExtra"});
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  ASSERT_EQ(again.status, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("\"TAVRO_FILE_UPDATE\" posted to all top-level windows (0, 0)\n"), std::string::npos)
      << again.out;
  EXPECT_EQ(again.out.find("program run"), std::string::npos) << again.out;
}

// A program that the plug-in starts gets the environment that hostsim was given, with no
// allocator setting of hostsim's own added on the way.
TEST_F(HostsimTest, AStartedProgramGetsTheEnvironmentItWasGiven) {
  const std::string companion = "EnvRecorder-" + std::to_string(getpid()) + ".exe";
  const fs::path recorder = dir_ / "machine" / "C" / "Tools" / companion;
  fs::create_directories(recorder.parent_path());
  std::ofstream(recorder) << "#!/bin/sh\nenv > \"$0.part\" && mv \"$0.part\" \"$0.env\"\n";
  fs::permissions(recorder, fs::perms::owner_all);
  const fs::path recorded = recorder.string() + ".env";
  auto arguments = SheetArguments();
  arguments.insert(arguments.end(), {"--registry-value", "HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro\\path=C:\\Tools\\" + companion,
                                     "--click", "DAD_SendExtra"});
  const ProgramRun run = Hostsim(arguments);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  ASSERT_NE(run.out.find("program run (\"open\"): C:\\Tools\\" + companion), std::string::npos) << run.out;
  ASSERT_EQ(run.out.find("(not started)"), std::string::npos) << run.out;
  // The recorder runs on after hostsim has ended.
  for (int i = 0; i < 1200 && !fs::exists(recorded); ++i) usleep(100000);
  ASSERT_TRUE(fs::exists(recorded));
  const std::string environment = ReadFile(recorded);
  EXPECT_EQ(environment.find("glibc.malloc"), std::string::npos) << environment;
  const char* given = getenv("GLIBC_TUNABLES");
  const std::size_t tunables = ("\n" + environment).find("\nGLIBC_TUNABLES=");
  if (given) {
    EXPECT_NE(("\n" + environment).find(std::string("\nGLIBC_TUNABLES=") + given + "\n"), std::string::npos) << environment;
  } else {
    EXPECT_EQ(tunables, std::string::npos) << environment;
  }
}

struct BrokenFile {
  const char* name;
  std::string text;
  std::string message;  // after "hostsim: <file>: "
};
void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.name; }


class HostsimBrokenDocument : public HostsimTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(HostsimBrokenDocument, IsRejectedWithThePlaceBeforeAnythingRuns) {
  const fs::path file = WriteDocument(GetParam().text);
  auto arguments = SheetArguments();
  arguments[5] = file.string();
  const ProgramRun run = Hostsim(arguments);
  EXPECT_EQ(run.status, 1);
  const std::string expected = "hostsim: " + file.string() + ": " + GetParam().message;
  EXPECT_EQ(run.err.substr(0, expected.size()), expected) << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "out.json"));
  EXPECT_FALSE(fs::exists(dir_ / "out.png"));
  EXPECT_FALSE(fs::exists(dir_ / "machine")) << "the machine was prepared for a broken document";
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostsimBrokenDocument,
    ::testing::Values(
        BrokenFile{"Syntax", "{\n  \"units\": \"mm\"\n  \"page\": {}\n}",
                   "JSON syntax error: parse error at line 3, column 3"},
        BrokenFile{"Empty", "", "JSON syntax error: parse error at line 1, column 1"},
        BrokenFile{"UnknownShape",
                   R"({"page": {"width": 210, "height": 297}, "layers": [{"name": "Art"}, {"name": "Cut",
                      "shapes": [{"kind": "blob"}]}]})",
                   "/layers/1/shapes/0/kind: unknown shape kind \"blob\""}),
    [](const ::testing::TestParamInfo<BrokenFile>& param) { return std::string(param.param.name); });

// A picture the document names is refused with the file and the cause, in a user's words.
TEST_F(HostsimTest, APictureThatCannotBeReadIsNamedWithTheCause) {
  const std::string sticker = ReadFile(SourceDir() / "examples" / "cat-sticker.png");
  std::ofstream(dir_ / "cut.png", std::ios::binary) << sticker.substr(0, sticker.size() / 2);
  auto arguments = SheetArguments();
  for (const auto& [picture, cause] : {std::pair{"missing.png", "cannot be opened: No such file or directory"},
                                       std::pair{"cut.png", "damaged or incomplete PNG"}}) {
    SCOPED_TRACE(picture);
    const fs::path file = WriteDocument(R"({"page": {"width": 210, "height": 297}, "layers": [{"name": "Art",
        "shapes": [{"kind": "picture", "file": ")" + std::string(picture) +
                                        R"(", "x": 10, "y": 10, "width": 20, "height": 20}]}]})");
    arguments[5] = file.string();
    const ProgramRun run = Hostsim(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.Messages(), "hostsim: " + file.string() + ": /layers/0/shapes/0/file: " + (dir_ / picture).string() +
                                  ": " + cause + "\n");
  }
}

TEST_F(HostsimTest, MissingDocumentFile) {
  auto arguments = SheetArguments();
  for (const char* name : {"nowhere.json", "a-folder"}) {
    SCOPED_TRACE(name);
    fs::create_directory(dir_ / "a-folder");
    arguments[5] = (dir_ / name).string();
    const ProgramRun run = Hostsim(arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.Messages(), "hostsim: cannot read the document " + (dir_ / name).string() + ": " +
                                  (name == std::string("a-folder") ? "Is a directory" : "No such file or directory") +
                                  "\n");
  }
}

// Every click is checked before the first runs: a mistyped one leaves the machine as it was.
TEST_F(HostsimTest, ClicksOnlyButtonsThatExist) {
  auto arguments = SheetArguments();
  arguments.insert(arguments.end(), {"--click", "DAD_AboutPlugin", "--click", "DAD_NoSuchCommand"});
  const ProgramRun run = Hostsim(arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.Messages(), "hostsim: no button for command DAD_NoSuchCommand on the command bars\n");
  EXPECT_EQ(run.out.find("click "), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir_ / "out.png"));
}

TEST_F(HostsimTest, PluginThatCannotBeLoaded) {
  auto arguments = SheetArguments();
  arguments[3] = "Nonexistent.cpg";
  const ProgramRun run = Hostsim(arguments);
  EXPECT_EQ(run.status, 1);
  // The plug-in's path once, then the system's reason.
  const fs::path plugin = dir_ / "machine" / "C" / "Program Files" / "Tavro Host" / "Plugins64" / "Nonexistent.cpg";
  EXPECT_EQ(run.Messages(),
            "hostsim: cannot open " + plugin.string() + ": cannot open shared object file: No such file or directory\n");
}

TEST_F(HostsimTest, DocumentAloneWithoutPlugin) {
  const ProgramRun run = Hostsim({"--root", (dir_ / "machine").string(), "--document", Example().string(), "--out-png",
                           (dir_ / "out.png").string()});
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectStickerSheet(dir_ / "out.png");
  EXPECT_EQ(run.out.find("command bar"), std::string::npos) << run.out;
}

TEST_F(HostsimTest, ThePicturesResolutionCanBeChosen) {
  for (const auto& [scale, width, height] : {std::tuple{"2", 420, 594}, {"2.5", 525, 743}, {"24", 5040, 7128}}) {
    SCOPED_TRACE(scale);
    auto arguments = SheetArguments();
    arguments.insert(arguments.end(), {"--png-scale", scale});
    const ProgramRun run = Hostsim(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const PngImage png(dir_ / "out.png");
    EXPECT_EQ(png.width(), width);
    EXPECT_EQ(png.height(), height);
  }
}

// Every output's folder is checked before the first click, as the clicks are: a run that could
// not write its outputs leaves the machine as it was, its job counter unused and no plot file.
TEST_F(HostsimTest, AnOutputThatCannotBeWrittenIsRefusedBeforeTheFirstClick) {
  const std::string settings = "[Pirelon]\nQRCODE=1234567\n";
  const fs::path settingsFile = dir_ / "machine" / "C" / "Users" / "Public" / "Documents" / "Pirelon.ini";
  const fs::path plot = settingsFile.parent_path() / "job.plt";
  const auto withClicks = [&](const std::vector<std::string>& outputs) {
    auto arguments = SheetArguments();
    arguments.insert(arguments.end(), {"--click", "DAD_AddQRCode", "--click", "DAD_SavePltFile", "--save-answer",
                                       "C:\\Users\\Public\\Documents\\job"});
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    return arguments;
  };
  // The clicks do change the machine when the outputs can be written.
  WriteSettings(settings);
  ProgramRun run = Hostsim(withClicks({}));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_NE(ReadFile(settingsFile), settings);
  ASSERT_TRUE(fs::exists(plot));

  const fs::path missing = dir_ / "missing-folder", notAFolder = dir_ / "a-file", readOnly = dir_ / "read-only";
  std::ofstream(notAFolder) << "not a folder";
  fs::create_directory(readOnly);
  const bool root = geteuid() == 0;
  // Read-only for a user; immutable for root, whom permissions do not stop.
  const bool haveReadOnly =
      root ? Start("chattr", {"+i", readOnly.string()}).status == 0
           : (fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec), true);
  const std::string denied = root ? "Operation not permitted" : "Permission denied";
  const struct {
    std::string option;
    fs::path folder;
    std::string reason;
  } cases[] = {
      {"--out-json", missing, "No such file or directory"},   {"--out-png", missing, "No such file or directory"},
      {"--out-pdf", missing, "No such file or directory"},    {"--call-log", missing, "No such file or directory"},
      {"--dialog-png", missing, "No such file or directory"}, {"--out-pdf", notAFolder, "Not a directory"},
      {"--out-png", readOnly, denied},                         {"--call-log", readOnly, denied},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option + " in " + c.folder.string());
    if (c.folder == readOnly && !haveReadOnly) continue;
    WriteSettings(settings);
    fs::remove(plot);
    const fs::path output = c.folder / "output";
    run = Hostsim(withClicks({c.option, output.string()}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.Messages(), "hostsim: cannot write " + output.string() + ": " + c.reason + "\n");
    EXPECT_EQ(run.out.find("click "), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(settingsFile), settings);
    EXPECT_FALSE(fs::exists(plot));
    EXPECT_FALSE(fs::exists(missing));
  }
  if (root && haveReadOnly) Start("chattr", {"-i", readOnly.string()});
  fs::permissions(readOnly, fs::perms::owner_all);
  EXPECT_TRUE(fs::is_empty(readOnly));
}

// On a full disk (here under a file-size limit of 64 KiB) the keys the unload adds do not fit in
// front of another program's section: the run ends as always, the settings file keeps every
// byte, and it is not listed as written.
TEST_F(HostsimTest, AnUnloadWithoutRoomLeavesTheSettingsFileWholeAndUnlisted) {
  const std::size_t limit = 64 * 1024;
  const std::string tail = "\r\nMYKEY=keep-this-value";
  std::string settings = "[Pirelon]\r\n; the plug-in's keys\r\n[Other]\r\n";
  while (settings.size() + tail.size() + 40 < limit) settings += "; a note the user keeps in the file\r\n";
  settings += std::string(limit - tail.size() - settings.size(), ';') + tail;
  WriteSettings(settings);
  const ProgramRun run = Start("bash", {"-c", "ulimit -f " + std::to_string(limit / 1024) + " && exec \"$0\" \"$@\"",
                                        HOSTSIM_PROGRAM, "--root", (dir_ / "machine").string(), "--plugin",
                                        "Velmora.cpg", "--document", Example().string()});
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(ReadFile(dir_ / "machine" / "C" / "Users" / "Public" / "Documents" / "Pirelon.ini"), settings);
  EXPECT_NE(run.out.find("unloaded Velmora.cpg\nno files written under the root\n"), std::string::npos) << run.out;
}

// Preparing the machine: each fault names the path and the system's reason, not the "File exists"
// of a link made over what could not be removed.
TEST_F(HostsimTest, AMachineThatCannotTakeThePlugInsSaysWhy) {
  auto arguments = SheetArguments();
  arguments.insert(arguments.end(), {"--plugins-dir", (dir_ / "none").string()});
  ProgramRun run = Hostsim(arguments);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.Messages(), "hostsim: no plug-ins folder " + (dir_ / "none").string() + ": No such file or directory\n");

  const fs::path plugins = dir_ / "machine" / "C" / "Program Files" / "Tavro Host" / "Plugins64";
  fs::create_directories(plugins / "Velmora.cpg" / "inside");  // a folder in the way of a link
  run = Hostsim(SheetArguments());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.Messages(), "hostsim: cannot replace " + (plugins / "Velmora.cpg").string() + ": Is a directory\n");
  for (const auto& entry : fs::directory_iterator(plugins))  // the link made to take its place
    EXPECT_FALSE(entry.path().filename().string().starts_with(".hostsim-")) << entry.path();

  // A program folder the run may not change, after a run that linked the plug-ins: read-only for
  // a user; immutable for root, whom permissions do not stop. Links that are right need no change;
  // a wrong one cannot be replaced.
  fs::remove_all(plugins / "Velmora.cpg");
  ASSERT_EQ(Hostsim(SheetArguments()).status, 0);
  const bool root = geteuid() == 0;
  const auto runReadOnly = [&] {
    if (root && Start("chattr", {"+i", plugins.string()}).status != 0) return ProgramRun{};
    if (!root) fs::permissions(plugins, fs::perms::owner_read | fs::perms::owner_exec);
    const ProgramRun readOnly = Hostsim(SheetArguments());
    if (root) Start("chattr", {"-i", plugins.string()});
    fs::permissions(plugins, fs::perms::owner_all);
    return readOnly;
  };
  run = runReadOnly();
  if (run.status == -1) GTEST_SKIP() << "no immutable folders here";
  EXPECT_EQ(run.status, 0) << run.err;
  fs::remove(plugins / "Velmora.cpg");
  fs::create_symlink(dir_ / "elsewhere.cpg", plugins / "Velmora.cpg");
  run = runReadOnly();
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.Messages(), "hostsim: cannot replace " + (plugins / "Velmora.cpg").string() + ": " +
                                (root ? "Operation not permitted" : "Permission denied") + "\n");
}

// Another run on the same root may be loading from Plugins64 while this one starts: a link that
// is right stays as it is, and anything else is replaced by a rename, never removed first.
TEST_F(HostsimTest, PreparingTheMachineNeverLeavesAPlugInFileMissing) {
  const std::vector<std::string> arguments{"--root", (dir_ / "machine").string(), "--document", Example().string()};
  ASSERT_EQ(Hostsim(arguments).status, 0);
  const fs::path plugins = dir_ / "machine" / "C" / "Program Files" / "Tavro Host" / "Plugins64";
  // Left by an older build: links to elsewhere, under another name or under the product's own
  // name in another folder, and a file of its own.
  const fs::path oldBuild = dir_ / "old-build";
  fs::create_directory(oldBuild);
  std::ofstream(oldBuild / "SuperToolbox.bmp") << "an old bitmap";
  const std::map<std::string, fs::path> wrongLinks{{"Velmora.cpg", dir_ / "elsewhere.cpg"},
                                                   {"SuperToolbox.bmp", oldBuild / "SuperToolbox.bmp"}};
  for (const auto& [name, target] : wrongLinks) {
    fs::remove(plugins / name);
    fs::create_symlink(target, plugins / name);
  }
  const std::string wrongFile = "AboutPlugin.bmp";
  fs::remove(plugins / wrongFile);
  std::ofstream(plugins / wrongFile) << "an old bitmap";
  std::map<std::string, ino_t> inodes;
  for (const auto& entry : fs::directory_iterator(plugins)) {
    struct stat s {};
    ASSERT_EQ(lstat(entry.path().c_str(), &s), 0);
    inodes[entry.path().filename().string()] = s.st_ino;
  }

  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, plugins.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB),
            0);
  const ProgramRun run = Hostsim(arguments);
  std::map<std::string, std::vector<std::uint32_t>> events;  // by name, in order
  alignas(inotify_event) char buffer[1 << 16];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      events[event->name].push_back(event->mask);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  close(watch);
  ASSERT_EQ(run.status, 0) << run.err;

  std::size_t products = 0;
  for (const auto& product : fs::directory_iterator(BuildDir() / "Plugins64")) {
    if (!product.is_regular_file()) continue;
    ++products;
    const std::string name = product.path().filename().string();
    SCOPED_TRACE(name);
    const fs::path link = plugins / name;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::equivalent(link, product.path()));
    if (wrongLinks.contains(name) || name == wrongFile) {
      // Moved into place: never deleted, moved away or made anew under its own name.
      EXPECT_EQ(events[name], std::vector<std::uint32_t>{IN_MOVED_TO});
    } else {
      EXPECT_EQ(events[name], std::vector<std::uint32_t>{});
      struct stat s {};
      ASSERT_EQ(lstat(link.c_str(), &s), 0);
      EXPECT_EQ(s.st_ino, inodes[name]);
    }
  }
  // Nothing else is left there: what was made under another name was moved into place.
  EXPECT_EQ(std::distance(fs::directory_iterator(plugins), fs::directory_iterator()),
            static_cast<std::ptrdiff_t>(products));
}

TEST_F(HostsimTest, ACommandThePluginReportsAsStoppedFailsTheRunAfterItsEnd) {
  // The plug-in answers the click with success, as it must; only its report shows the failure.
  const fs::path json = dir_ / "out.json";
  const ProgramRun run = Hostsim({"--root", (dir_ / "machine").string(), "--plugin", TEST_PLUGIN_THAT_STOPS,
                                  "--document", Example().string(), "--click", "Test_Hello", "--click",
                                  "Test_Hello", "--out-json", json.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.Messages(), "hostsim: a failure inside the plug-in stopped Test_Hello, Test_Hello\n");
  const std::string told = "click Test_Hello \"Hello\"\n  the plug-in reported: Test Bar: Test_Hello stopped: on purpose\n";
  EXPECT_NE(run.out.find(told + told), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("answered the click"), std::string::npos) << run.out;
  // The run went on to its end: the plug-in was unloaded and the document written.
  EXPECT_NE(run.out.find("unloaded "), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(json));
}

TEST_F(HostsimTest, UnusedSaveAnswersAreReported) {
  auto arguments = SheetArguments();
  arguments.insert(arguments.end(), {"--save-answer", "C:\\Users\\Public\\Documents\\job.plt"});
  const ProgramRun run = Hostsim(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("warning: 1 save answers were not used"), std::string::npos) << run.out;
}

struct BadCommandLine {
  const char* name;
  std::vector<std::string> arguments;
  std::string message;
};
void PrintTo(const BadCommandLine& c, std::ostream* os) { *os << c.name; }


class HostsimCommandLine : public HostsimTest, public ::testing::WithParamInterface<BadCommandLine> {};

TEST_P(HostsimCommandLine, IsRefusedWithStatusTwo) {
  const ProgramRun run = Hostsim(GetParam().arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.Messages(), "hostsim: " + GetParam().message + "\n(see hostsim --help)\n");
  EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostsimCommandLine,
    ::testing::Values(BadCommandLine{"NoRoot", {"--document", "a.json"}, "--root is required"},
                      BadCommandLine{"NoDocument", {"--root", "r"}, "--document is required"},
                      BadCommandLine{"UnknownOption", {"--root", "r", "--document", "a", "--verbose"},
                                     "unknown option \"--verbose\""},
                      BadCommandLine{"ValueMissing", {"--root", "r", "--document"}, "--document needs a value"},
                      BadCommandLine{"EmptyValue", {"--root=", "--document", "a"}, "--root needs a value"},
                      BadCommandLine{"CodePage", {"--root", "r", "--document", "a", "--codepage", "437"},
                                     "--codepage takes 1252 or 936, not \"437\""},
                      BadCommandLine{"PngScaleZero", {"--root", "r", "--document", "a", "--png-scale", "0"},
                                     "--png-scale takes pixels per mm above 0 and up to 50, not \"0\""},
                      BadCommandLine{"PngScaleTooLarge", {"--root", "r", "--document", "a", "--png-scale", "51"},
                                     "--png-scale takes pixels per mm above 0 and up to 50, not \"51\""},
                      BadCommandLine{"PngScaleNotANumber", {"--root", "r", "--document", "a", "--png-scale", "4x"},
                                     "--png-scale takes pixels per mm above 0 and up to 50, not \"4x\""},
                      BadCommandLine{"PngScaleNaN", {"--root", "r", "--document", "a", "--png-scale", "nan"},
                                     "--png-scale takes pixels per mm above 0 and up to 50, not \"nan\""},
                      BadCommandLine{"RegistryValueWithoutName",
                                     {"--root", "r", "--document", "a", "--registry-value", "path=C:\\a.exe"},
                                     "--registry-value takes KEY\\NAME=TEXT, not \"path=C:\\a.exe\""},
                      BadCommandLine{"ClickWithoutPlugin", {"--root", "r", "--document", "a", "--click", "X"},
                                     "--click needs --plugin"}),
    [](const ::testing::TestParamInfo<BadCommandLine>& param) { return std::string(param.param.name); });

TEST_F(HostsimTest, HelpListsTheOptions) {
  const ProgramRun run = Hostsim({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--root", "--document", "--plugin", "--plugins-dir", "--click", "--save-answer",
                             "--codepage", "--registry-value", "--out-json", "--out-png", "--png-scale", "--out-pdf"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  // The scale at which zbarimg reads the sample sheet's job code: the sample run's 12, where
  // TheReadmesMainCommandDrawsTheSheet scans it (at 4 a module is under 2 pixels).
  const std::string words = std::regex_replace(run.out, std::regex(R"(\s+)"), " ");
  EXPECT_NE(words.find("--png-scale N the picture's pixels per mm instead of 4 (above 0, up to 50); at 12, zbarimg "
                       "reads the 10 mm job code"),
            std::string::npos)
      << run.out;
}

}  // namespace
