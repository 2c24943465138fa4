// The plot file's write path on a simulated machine: the temporary file's name, its exclusive
// creation past planted files and links, and what stands in the target after every outcome.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "output/plot_file_replace.h"
#include "tests/plugin/machine_root.h"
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

  // build() that counts its calls and returns `text`.
  std::function<std::string()> Builds(std::string text) {
    return [this, text] {
      ++builds;
      return text;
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
  const auto fails = [] () -> std::string { throw std::runtime_error("host failure"); };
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
