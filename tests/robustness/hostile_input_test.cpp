// The fuzz net: hostile documents, settings files and geometry, each run through the hostsim
// program with Add Mark Circle and Save Plt File. A run may refuse its input, but it must never
// crash, hang, blow up its memory, trip a sanitizer, write a plot file the strict grammar
// refuses, or leave a file behind. A fixed case stands for each fault found so far; a seeded
// series follows, TAVRO_FUZZ_CASES cases in all (320 by default) in 32 shards, from TAVRO_FUZZ_SEED;
// TAVRO_FUZZ_LIST set lists every case with its outcome.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "guarded_run.h"
#include "hostile_cases.h"
#include "output/plot_grammar.h"

namespace {

namespace fs = std::filesystem;
using namespace robustness;

constexpr const char* kPlotAnswer = "C:\\Users\\Public\\Documents\\Ostrivan\\fuzz";
constexpr const char* kDocuments = "C/Users/Public/Documents";

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Runs one case in a folder of its own; the folder stays for a failing case, to run it again.
void RunCase(const HostileCase& c) {
  SCOPED_TRACE(c.name);
  std::string pattern = (fs::temp_directory_path() / "tavro-hostile-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern, root = dir / "machine";
  const fs::path documents = root / kDocuments, plot = documents / "Ostrivan" / "fuzz.plt";
  WriteFile(dir / "document.json", c.document);
  fs::create_directories(documents / "Ostrivan");
  const fs::path settings = documents / "Pirelon.ini";
  switch (c.settingsForm) {
    case SettingsForm::None: break;
    case SettingsForm::File: WriteFile(settings, c.settings); break;
    case SettingsForm::Folder: fs::create_directory(settings); break;
    case SettingsForm::Fifo: ASSERT_EQ(mkfifo(settings.c_str(), 0644), 0); break;
  }
  const fs::path outside = dir / "outside.txt";
  if (c.plantedLink) {
    WriteFile(outside, "not the plug-in's");
    fs::create_symlink(outside, documents / "Ostrivan" / *c.plantedLink);
  }

  const RunOutcome run = RunGuarded({HOSTSIM_PROGRAM, "--root", root.string(), "--plugin", "Velmora.cpg", "--document",
                                     (dir / "document.json").string(), "--click", "DAD_AddMarkCircle", "--click",
                                     "DAD_SavePltFile", "--save-answer", kPlotAnswer},
                                    dir, RunLimits{});
  if (std::getenv("TAVRO_FUZZ_LIST"))
    std::cout << c.name << ": status " << run.status << " signal " << run.signal << " cpu " << run.cpuSeconds << " s "
              << run.err.substr(0, 200) << std::endl;
  std::vector<std::string> allowed = {std::string(kDocuments) + "/Pirelon.ini", "registry.txt"};
  if (c.plantedLink) allowed.push_back(std::string(kDocuments) + "/Ostrivan/" + *c.plantedLink);
  std::optional<std::string> fault = JudgeRun(run, root, plot, allowed);
  if (!fault && c.plotRequired) {
    const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(ReadFile(plot));
    if (run.status != 0 || !reading.file) fault = "no plot file where one is due: " + reading.error;
    // A setting that is no number must not turn every coordinate into "no such position".
    for (const plotcheck::PlotBlock& block : reading.file ? reading.file->blocks : std::vector<plotcheck::PlotBlock>{})
      for (const plotcheck::PenRun& pen : block.runs)
        if (pen.start.x == -2147483648 || pen.start.y == -2147483648) fault = "a coordinate lost in the plot file";
  }
  if (!fault && c.refusal && (run.status != 1 || run.err.find(*c.refusal) == std::string::npos))
    fault = "not refused with the place " + *c.refusal;
  if (!fault && c.plantedLink && ReadFile(outside) != "not the plug-in's") fault = "the plot went through the planted link";
  if (fault) {
    ADD_FAILURE() << *fault << "\nthe case is kept in " << dir.string() << "\nhostsim's output:\n" << run.out << run.err;
  } else {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

HostileCase WithSettings(std::string name, std::string document, std::string settings) {
  HostileCase c;
  c.name = std::move(name);
  c.document = std::move(document);
  c.settingsForm = SettingsForm::File;
  c.settings = "[Pirelon]\n" + std::move(settings);
  c.plotRequired = true;
  return c;
}

std::string CutPage(const nlohmann::json& shape) {
  nlohmann::json doc = nlohmann::json::parse(SmallCutDocument());
  doc["layers"][1]["shapes"] = nlohmann::json::array({shape});
  return doc.dump();
}

// Lengths that are no finite number read as 0: the plot file is written with real coordinates.
// One test per key, so that each stays short on a loaded machine.
class HostileSettingNoFiniteNumber : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileSettingNoFiniteNumber, ReadsAsZero) {
  const std::string key = GetParam();
  for (const char* value : {"nan", "-nan", "inf", "-inf", "1e309", "-1e999"})
    RunCase(WithSettings(key + "=" + value, SampleSheetDocument(),
                         key + "=" + value + "\nCLOSE_OFFSET_ENABLE=1\nKNIFE_OFFSET_ENABLE=1\n"));
}

INSTANTIATE_TEST_SUITE_P(Keys, HostileSettingNoFiniteNumber,
                         ::testing::Values("TOP_BLANK", "LEFT_BLANK", "DIAMETER", "CLOSE_OFFSET", "KNIFE_OFFSET"));

// Dashed outlines that would split into more pieces than the limit are cut solid.
TEST(HostileInputFixed, DashesBeyondThePieceLimit) {
  const nlohmann::json red = {{"cmyk", {0, 100, 100, 0}}};
  RunCase(WithSettings("a 2 km square in 0.03 mm dashes",
                       CutPage({{"kind", "rectangle"}, {"x", 10}, {"y", 10}, {"width", 2e6}, {"height", 2e6},
                                {"outline", {{"width", 0.03}, {"color", red}, {"dashes", {{1, 1}}}}}}),
                       ""));
  RunCase(WithSettings("a 1e11 mm line of empty dashes",
                       CutPage({{"kind", "line"}, {"from", {10, 10}}, {"to", {1e11, 10}},
                                {"outline", {{"width", 1}, {"color", red}, {"dashes", {{0, 5}}}}}}),
                       ""));
}

// A settings path that is no file reads as a missing file: the plug-in loads with its buttons
// and plots with the defaults, and a FIFO blocks nothing.
TEST(HostileInputFixed, SettingsPathsThatAreNoFile) {
  for (const SettingsForm form : {SettingsForm::Folder, SettingsForm::Fifo}) {
    HostileCase c;
    c.name = form == SettingsForm::Folder ? "a folder named Pirelon.ini" : "a FIFO named Pirelon.ini";
    c.document = SampleSheetDocument();
    c.settingsForm = form;
    c.plotRequired = true;
    RunCase(c);
  }
}

// A large file is read, not refused: the longest case of the net, in a test of its own.
TEST(HostileInputFixed, ALargeSettingsFileIsRead) {
  std::string large;
  for (int i = 0; large.size() < 1'000'000; ++i) large += "EDITOR_KEY_" + std::to_string(i) + "=" + std::string(40, 'x') + "\n";
  RunCase(WithSettings("a settings file of 1 MB", SampleSheetDocument(), "TOP_BLANK=12\n" + large));
}

// Groups nested beyond the reader's limit and numbers beyond the double range are refused with
// their place, without a crash.
TEST(HostileInputFixed, DeepNestingAndNumbersOutOfRange) {
  // Written as text: a JSON value that deep would overflow the test's own stack.
  std::string shape = R"({"kind": "rectangle", "x": 10, "y": 10, "width": 5, "height": 5})";
  std::string open, close;
  for (int i = 0; i < 10000; ++i) {
    open += R"({"kind": "group", "shapes": [)";
    close += "]}";
  }
  HostileCase nested;
  nested.name = "10,000 nested groups";
  nested.document = CutPage("@@nested@@");
  nested.document.replace(nested.document.find("\"@@nested@@\""), 12, open + shape + close);
  nested.refusal = "/layers/1/shapes/0";
  RunCase(nested);
  HostileCase huge;
  huge.name = "a page 1e400 mm wide";
  huge.document = R"({"units": "mm", "page": {"width": 1e400, "height": 297}, "layers": []})";
  huge.refusal = "line 1, column 35";
  RunCase(huge);
}

// Segmented marks with a close offset: clipping to the strips once left slivers far below a
// plotter unit that counted as closed rings, and the overcut walked round them millions of times.
TEST(HostileInputFixed, SegmentedMarksWithACloseOffset) {
  for (int length : {1, 2, 7, 11, 14, 17, 22, 34, 47, 94})
    RunCase(WithSettings("segments of " + std::to_string(length) + " mm with a close offset", SampleSheetDocument(),
                         "PAGE_SEG_ENABLE=1\nPAGE_SEG_LEN=" + std::to_string(length) + "\nCLOSE_OFFSET_ENABLE=1\n"));
}

// A close offset far longer than any path, and a speck far below a plotter unit with the default
// one: the overcut walk is bounded, a speck gets none.
TEST(HostileInputFixed, LongCloseOffsetsAndSpecks) {
  for (const char* close : {"1e6", "1e9", "99999999999"})
    RunCase(WithSettings(std::string("a close offset of ") + close + " mm", SampleSheetDocument(),
                         std::string("CLOSE_OFFSET_ENABLE=1\nCLOSE_OFFSET=") + close + "\n"));
  const nlohmann::json red = {{"cmyk", {0, 100, 100, 0}}};
  // So far out that its y lies beyond the plotter's number range: it is written as the
  // out-of-range number, so only the run's end is judged here.
  HostileCase farOut = WithSettings("a speck of 1e-9 mm far out",
                                    CutPage({{"kind", "ellipse"}, {"center", {-1e6, 1e9}}, {"radiusX", 1e-9},
                                             {"radiusY", 1e-9}, {"outline", {{"width", 0.03}, {"color", red}}}}),
                                    "CLOSE_OFFSET_ENABLE=1\n");
  farOut.plotRequired = false;
  RunCase(farOut);
  RunCase(WithSettings("a speck of 1e-9 mm on the page",
                       CutPage({{"kind", "rectangle"}, {"x", 50}, {"y", 50}, {"width", 1e-9}, {"height", 1e-9},
                                {"outline", {{"width", 0.03}, {"color", red}}}}),
                       "CLOSE_OFFSET_ENABLE=1\nCLOSE_OFFSET=15\n"));
}

// The plot file's temporary file never goes through a link planted beside the target, nor under
// the target's own name: the link to a file outside the root stays untouched.
TEST(HostileInputFixed, PlantedLinksBesideThePlotFile) {
  for (const char* name : {"fuzz.pl$", "fuzz.plt", "~fuzz.plt", "fuzz.plt.tmp"}) {
    HostileCase c;
    c.name = std::string("a link named ") + name;
    c.document = SampleSheetDocument();
    c.plantedLink = name;
    RunCase(c);
  }
}

class HostileInputSeries : public ::testing::TestWithParam<int> {};

// Small shards: each test stays short under the sanitizers on a loaded machine (about ten
// cases of one to two seconds of CPU time each by default).
constexpr int kShards = 32;

TEST_P(HostileInputSeries, EndsCleanly) {
  const std::uint64_t seed = FromEnvironment("TAVRO_FUZZ_SEED", 12);
  const std::uint64_t cases = FromEnvironment("TAVRO_FUZZ_CASES", 320);
  for (std::uint64_t i = static_cast<std::uint64_t>(GetParam()); i < cases; i += kShards) {
    RunCase(SeededCase(seed, i));
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, HostileInputSeries, ::testing::Range(0, kShards));

}  // namespace
