// The plot file's write path on a simulated machine: the temporary file's name, its exclusive
// creation past planted files and links, the text going to it in chunks while it is built, and
// what stands in the target after every outcome, also when a part had gone out already.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "output/plot_file_replace.h"
#include "tests/plugin/machine_root.h"
#include "tests/support/collected_plot_text.h"
#include "tests/support/file_contents.h"

namespace {

TEST(TemporaryPlotPath, LiesInTheTargetsFolderAndIsNoLongerThanTheTarget) {
  const struct {
    std::u16string target;
    std::u16string expected;
  } cases[] = {
      {u"C:\\Jobs\\job.plt", u"C:\\Jobs\\~34abcd"},       // 7 units of name: 6 digits
      {u"C:\\Jobs\\RORADIZ.plt", u"C:\\Jobs\\~1234abcd"},  // capped at 8 digits
      {u"C:\\Jobs\\.plt", u"C:\\Jobs\\~bcd"},              // at least 3 digits
      {u"C:\\a.b\\c/d.plt", u"C:\\a.b\\c/~abcd"},          // either separator ends the folder
      {u"C:\\x", u"C:\\~bcd"},                             // a name under four units: longer
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TemporaryPathFor(c.target, 0x1234abcdu), c.expected);
  }
  const std::u16string longest = u"C:\\Jobs\\" + std::u16string(247, u'j') + u".plt";  // 259 units
  EXPECT_EQ(TemporaryPathFor(longest, 7), u"C:\\Jobs\\~00000007");
  EXPECT_NE(TemporaryPathFor(u"C:\\Jobs\\job.plt", 1), TemporaryPathFor(u"C:\\Jobs\\job.plt", 2));
}

class PlotFileReplace : public testing::Test {
 protected:
  PlotFileReplace() { std::filesystem::create_directories(folder); }

  // build() that counts its calls and appends `text` in one piece.
  std::function<void(PlotTextOut&)> Builds(std::string text) {
    return [this, text](PlotTextOut& out) {
      ++builds;
      out.Append(text);
    };
  }

  MachineRoot machine;
  const std::filesystem::path folder = machine.Native(u"C:\\Jobs");
  int builds = 0;
};

TEST_F(PlotFileReplace, WritesANewFileAndReplacesAnOldOne) {
  EXPECT_TRUE(ReplacePlotFile(u"C:\\Jobs\\job.plt", Builds("IN;PA;PU;!PG;")));
  EXPECT_EQ(ReadBytes(folder / "job.plt"), "IN;PA;PU;!PG;");
  EXPECT_TRUE(ReplacePlotFile(u"C:\\Jobs\\job.plt", Builds("IN;PA;SP1;PU;!PG;")));
  EXPECT_EQ(ReadBytes(folder / "job.plt"), "IN;PA;SP1;PU;!PG;");
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"job.plt"}));
  EXPECT_EQ(builds, 2);
}

TEST_F(PlotFileReplace, WithoutATextTheTargetIsLeftEmpty) {
  // The empty text (an odd number of marks) is the file's text; a failing build leaves the file
  // as it was opened: created or emptied.
  std::ofstream(folder / "old.plt") << "old plot";
  EXPECT_TRUE(ReplacePlotFile(u"C:\\Jobs\\old.plt", Builds("")));
  EXPECT_EQ(ReadBytes(folder / "old.plt"), "");

  std::ofstream(folder / "old.plt") << "old plot";
  const auto fails = [](PlotTextOut&) { throw std::runtime_error("host failure"); };
  EXPECT_THROW(ReplacePlotFile(u"C:\\Jobs\\old.plt", fails), std::runtime_error);
  EXPECT_EQ(ReadBytes(folder / "old.plt"), "");
  EXPECT_THROW(ReplacePlotFile(u"C:\\Jobs\\new.plt", fails), std::runtime_error);
  EXPECT_EQ(ReadBytes(folder / "new.plt"), "");
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"new.plt", "old.plt"}));
}

// File writes beyond `bytes` fail (EFBIG) while this lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, savedSignal_);
  }

 private:
  rlimit saved_{};
  void (*savedSignal_)(int) = nullptr;
};

TEST_F(PlotFileReplace, AWriteThatFailsLeavesNoPartOfTheText) {
  std::ofstream(folder / "job.plt") << "old plot";
  const std::string text = "IN;PA;" + std::string(100000, '1') + "PU;!PG;";
  bool replaced = true;
  {
    const FileSizeLimit limit(4096);
    replaced = ReplacePlotFile(u"C:\\Jobs\\job.plt", Builds(text));
  }
  EXPECT_FALSE(replaced);
  EXPECT_EQ(ReadBytes(folder / "job.plt"), "");
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"job.plt"}));
}

// The bytes in the temporary file beside the target while build() runs.
std::uintmax_t PendingBytes(const std::filesystem::path& folder) {
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename().string().starts_with("~")) bytes += entry.file_size();
  }
  return bytes;
}

constexpr std::size_t kChunk = PlotTextOut::kChunkBytes;

// Numbered pen-ups, "PU0,0;PU1,-1;...", of about `bytes`: pieces that cross every chunk's end.
std::string NumberedMoves(std::size_t bytes) {
  std::string text;
  for (int i = 0; text.size() < bytes; ++i) text += "PU" + std::to_string(i) + "," + std::to_string(-i) + ";";
  return text;
}
void AppendNumberedMoves(PlotTextOut& out, std::size_t bytes) {
  const std::size_t end = out.Size() + bytes;
  for (int i = 0; out.Size() < end; ++i) {
    out.Append("PU");
    out.AppendNumber(i);
    out.Append(',');
    out.AppendNumber(-i);
    out.Append(';');
  }
}

TEST_F(PlotFileReplace, ATextOfManyChunksGoesOutWhileBuiltAndArrivesWhole) {
  // In pieces, several chunks go to the temporary file before build() ends; the file is the
  // same as the text given in one piece.
  const std::string moves = NumberedMoves(5 * kChunk);
  const std::string expected = "IN;PA;" + moves + "PU;!PG;";
  std::uintmax_t pendingMidway = 0;
  EXPECT_TRUE(ReplacePlotFile(u"C:\\Jobs\\pieces.plt", [&](PlotTextOut& out) {
    out.Append("IN;PA;");
    AppendNumberedMoves(out, moves.size());
    pendingMidway = PendingBytes(folder);
    out.Append("PU;!PG;");
  }));
  EXPECT_TRUE(ReplacePlotFile(u"C:\\Jobs\\whole.plt", Builds(expected)));
  EXPECT_GE(pendingMidway, 4 * kChunk);
  EXPECT_LT(pendingMidway, expected.size());
  for (const char* name : {"pieces.plt", "whole.plt"}) {
    const std::string written = ReadBytes(folder / name);
    EXPECT_EQ(written.size(), expected.size()) << name;
    EXPECT_TRUE(written == expected) << name << " parts from the text at " << FirstDifference(written, expected);
  }
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"pieces.plt", "whole.plt"}));
}

TEST_F(PlotFileReplace, AFailureAfterSomeChunksLeavesTheTargetEmptyNeverPartial) {
  struct Case {
    const char* name;
    rlim_t fileLimit;  // writes beyond it fail
    bool throws;       // build() throws after the chunks
  };
  const Case cases[] = {
      {"build throws after three chunks went out", RLIM_INFINITY, true},
      {"a write fails in the third chunk", 2 * kChunk + 100, false},
      {"a write fails and build throws after it", 2 * kChunk + 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(folder / "job.plt") << "old plot";
    std::uintmax_t pendingAtEnd = 0;
    const auto build = [&](PlotTextOut& out) {
      out.Append("IN;PA;");
      AppendNumberedMoves(out, 3 * kChunk + 10);
      pendingAtEnd = PendingBytes(folder);
      if (c.throws) throw std::runtime_error("host failure");
      AppendNumberedMoves(out, 3 * kChunk);
      out.Append("PU;!PG;");
    };
    bool replaced = true;
    bool threw = false;
    {
      const FileSizeLimit limit(c.fileLimit);
      try {
        replaced = ReplacePlotFile(u"C:\\Jobs\\job.plt", build);
      } catch (const std::runtime_error&) {
        threw = true;
      }
    }
    EXPECT_EQ(threw, c.throws);
    if (!c.throws) {
      EXPECT_FALSE(replaced);
    }
    EXPECT_GE(pendingAtEnd, 2 * kChunk);  // a part of the text was in the temporary file
    EXPECT_EQ(std::filesystem::file_size(folder / "job.plt"), 0u);
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"job.plt"}));
  }
}

TEST_F(PlotFileReplace, RefusesWithoutBuildingWhereTheTargetCannotBeWritten) {
  std::filesystem::create_directories(folder / "folder.plt");
  std::ofstream(folder / "locked.plt") << "locked";
  std::filesystem::permissions(folder / "locked.plt", std::filesystem::perms::owner_read);
  const std::u16string cases[] = {u"C:\\Jobs\\folder.plt", u"C:\\Jobs\\locked.plt", u"C:\\Missing\\job.plt",
                                  u"C:\\Jobs\\\u4F5C.plt", u"D:\\job.plt"};
  for (const std::u16string& target : cases) {
    EXPECT_FALSE(ReplacePlotFile(target, Builds("IN;PA;PU;!PG;")));
  }
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(ReadBytes(folder / "locked.plt"), "locked");
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"folder.plt", "locked.plt"}));
}

TEST_F(PlotFileReplace, AFifoOfTheNameIsNeitherOpenedNorReplaced) {
  ASSERT_EQ(mkfifo((folder / "pipe.plt").c_str(), 0644), 0);
  EXPECT_FALSE(ReplacePlotFile(u"C:\\Jobs\\pipe.plt", Builds("IN;PA;PU;!PG;")));
  struct stat st {};
  ASSERT_EQ(lstat((folder / "pipe.plt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"pipe.plt"}));
}

// A target named ".plt" has 4096 temporary names, "~000" to "~fff": plant a link on each of them
// (half dangling towards outside the machine, half onto a file of the user's) but `free`.
void PlantLinks(const std::filesystem::path& folder, const std::filesystem::path& outside, int free) {
  for (int n = 0; n < 4096; ++n) {
    if (n == free) continue;
    char name[8];
    std::snprintf(name, sizeof name, "~%03x", n);
    const std::filesystem::path to = n % 2 ? outside / "victim" : outside / ("escaped" + std::to_string(n));
    std::filesystem::create_symlink(to, folder / name);
  }
}

TEST_F(PlotFileReplace, TheTemporaryFileNeverGoesThroughAnExistingFileOrLink) {
  const std::filesystem::path outside = machine.root() / "outside";
  std::filesystem::create_directories(outside);
  std::ofstream(outside / "victim") << "the user's";
  PlantLinks(folder, outside, 0x5a5);

  EXPECT_TRUE(ReplacePlotFile(u"C:\\Jobs\\.plt", Builds("IN;PA;PU;!PG;")));
  EXPECT_EQ(ReadBytes(folder / ".plt"), "IN;PA;PU;!PG;");
  EXPECT_FALSE(std::filesystem::exists(folder / "~5a5"));
  EXPECT_EQ(FilesIn(outside), (std::vector<std::string>{"victim"}));
  EXPECT_EQ(ReadBytes(outside / "victim"), "the user's");
  EXPECT_EQ(FilesIn(folder).size(), 4096u);  // 4095 links and the target

  // Every name taken: nothing is built, nothing written anywhere.
  std::filesystem::create_symlink(outside / "victim", folder / "~5a5");
  EXPECT_FALSE(ReplacePlotFile(u"C:\\Jobs\\.plt", Builds("IN;PA;SP1;PU;!PG;")));
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(ReadBytes(folder / ".plt"), "IN;PA;PU;!PG;");
  EXPECT_EQ(FilesIn(outside), (std::vector<std::string>{"victim"}));
  EXPECT_EQ(ReadBytes(outside / "victim"), "the user's");
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != ".plt") {
      EXPECT_TRUE(entry.is_symlink()) << entry.path();
    }
  }
}

}  // namespace
