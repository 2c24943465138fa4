/*
 * Checks the simulated machine's command line splitting and its program starting. SplitArguments
 * is compared against the Windows quoting rules. ShellExecuteA runs a recorder program copied onto
 * drive C:, and the call is logged in machine::ShellExecutes. The recorder writes its working
 * folder and then its arguments, one per line, to started.txt beside the machine root, and the
 * fixture reads that file back after reaping the child. The process snapshot tests check that the
 * Toolhelp listing shows live host processes under their executable names.
 */
#include <signal.h>
#include <sys/wait.h>

#include <sstream>

#include "machine_fixture.h"
#include "platform/windows.h"

namespace {
// Backslashes are literal unless a quote follows them. Before a quote, each pair gives one
// backslash, and an odd one left over makes the quote literal. So a\\"b c" gives a\b c, while
// a\\\"b gives a\"b. Shell symbols are ordinary text.
TEST(SplitArguments, FollowsTheWindowsCommandLineRules) {
  // Each case pairs a command line with the arguments it must split into.
  const struct {
    std::u16string text;
    std::vector<std::u16string> args;
  } cases[] = {
      {u"-f C:\\a\\RORADIZ.pdf C:\\a\\RORADIZ.plt", {u"-f", u"C:\\a\\RORADIZ.pdf", u"C:\\a\\RORADIZ.plt"}},
      {u"  a \t b  ", {u"a", u"b"}},
      {u"\"C:\\Program Files\\x.ini\"", {u"C:\\Program Files\\x.ini"}},
      {u"a\"b c\"d", {u"ab cd"}},
      {u"\"\"", {u""}},
      {u"a\\\\b", {u"a\\\\b"}},
      {u"a\\\"b", {u"a\"b"}},
      {u"a\\\\\"b c\"", {u"a\\b c"}},
      {u"a\\\\\\\"b", {u"a\\\"b"}},
      {u"\"a\"\"b\"", {u"a\"b"}},
      {u"\"unclosed text", {u"unclosed text"}},
      {u"C:\\dir\\", {u"C:\\dir\\"}},
      {u"; rm -rf / & echo $HOME", {u";", u"rm", u"-rf", u"/", u"&", u"echo", u"$HOME"}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    // Narrows the text to one byte per unit so a failure names its case; every case is ASCII.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(machine::SplitArguments(c.text), c.args);
  }
}

// Adds the recorder install and its read-back to the machine fixture.
class ShellExecuteTest : public MachineTest {
 protected:
  // The recorder program installed at C:\Tools\<name>.
  void Install(const std::string& name) {
    // Copies the host's recorder build under the given name, so each test chooses the name a
    // snapshot or lookup will see.
    std::filesystem::create_directories(OnC("Tools"));
    std::filesystem::copy_file(ARGV_RECORDER, OnC("Tools/" + name));
  }
  // Waits for the started program and gives what it recorded: its folder, then its arguments.
  std::vector<std::string> Recorded(pid_t pid) {
    int status = 0;
    // The child must be reaped and exit with 0 before started.txt is read, or the file could still
    // be partly written.
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::istringstream in(ReadBytes(root_ / "started.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(ShellExecuteTest, StartsTheMappedProgramWithItsArgumentsAndFolder) {
  Install("Cutter.exe");
  std::filesystem::create_directories(OnC("Work"));
  // The arguments hold a quoted pair of words and shell characters, which must reach the program
  // unchanged.
  const HINSTANCE r = ShellExecuteA(nullptr, "open", "C:\\Tools\\Cutter.exe",
                                    "-f C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf \"two words\" $HOME;x",
                                    "C:\\Work", SW_SHOW);
  // By the ShellExecute convention a value above 32 means success, and 32 or less is an error
  // code.
  EXPECT_GT(reinterpret_cast<INT_PTR>(r), 32);
  ASSERT_EQ(machine::ShellExecutes().size(), 1u);
  const auto& rec = machine::ShellExecutes()[0];
  EXPECT_EQ(rec.verb, "open");
  EXPECT_EQ(rec.file, "C:\\Tools\\Cutter.exe");
  EXPECT_EQ(rec.show, SW_SHOW);
  EXPECT_EQ(rec.program, OnC("Tools/Cutter.exe"));
  ASSERT_GT(rec.pid, 0);
  const auto lines = Recorded(rec.pid);
  // The first recorded line is the host path that C:\Work maps to, because the recorder reports
  // its real folder.
  const std::vector<std::string> expected{OnC("Work").string(), "-f",
                                          "C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.pdf", "two words",
                                          "$HOME;x"};
  EXPECT_EQ(lines, expected);
  // The record keeps only the split arguments, without the folder line.
  EXPECT_EQ(rec.arguments, std::vector<std::string>(expected.begin() + 1, expected.end()));
}

TEST_F(ShellExecuteTest, WithoutAFolderTheProgramStartsInTheCurrentFolder) {
  Install("Dastrel.exe");
  // With no folder given, the program's name is resolved against, and started in, the current
  // folder set here.
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Tools"));
  ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "Dastrel.exe",
                                                    "C:\\Users\\Public\\Documents\\Pirelon.ini", nullptr, SW_SHOW)),
            32);
  const auto lines = Recorded(machine::ShellExecutes().back().pid);
  EXPECT_EQ(lines, (std::vector<std::string>{OnC("Tools").string(), "C:\\Users\\Public\\Documents\\Pirelon.ini"}));
}

// A started program reads its settings file in the machine's code page, not in one that the host's
// own environment names.
TEST_F(ShellExecuteTest, AStartedProgramFindsTheMachinesCodePage) {
  Install("Dastrel.exe");
  // The host variable names UTF-8, yet the child must report the machine's code page.
  ASSERT_EQ(setenv(machine::kCodePageVariable, "65001", 1), 0);
  // Two different pages show the child follows each change rather than one fixed value.
  for (const UINT codePage : {936u, 1252u}) {
    SCOPED_TRACE(codePage);
    ASSERT_TRUE(SetAnsiCodePage(codePage));
    ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "C:\\Tools\\Dastrel.exe", "--code-page",
                                                      nullptr, SW_SHOW)),
              32);
    EXPECT_EQ(Recorded(machine::ShellExecutes().back().pid), std::vector<std::string>{std::to_string(codePage)});
  }
  // Cleared so later tests do not inherit the host setting.
  unsetenv(machine::kCodePageVariable);
}

// Each failure returns its small code, logs pid 0 with that code, and creates no started.txt.
TEST_F(ShellExecuteTest, FailuresReturnSmallCodesAndStartNothing) {
  Install("Cutter.exe");
  WriteBytes(OnC("Tools/notes.txt"), "text");
  // 300 letters plus drive and extension make 307 characters, beyond MAX_PATH.
  std::string tooLong = "C:\\" + std::string(300, 'a') + ".exe";
  const struct {
    const char* name;
    const char* verb;
    std::string file;
    const char* dir;
    INT_PTR code;
  } cases[] = {
      {"missing program", "open", "C:\\Tools\\Missing.exe", nullptr, SE_ERR_FNF},
      {"missing folder", "open", "C:\\Tools\\Cutter.exe", "C:\\NoSuchFolder", SE_ERR_PNF},
      {"path escaping the machine", "open", "C:\\..\\..\\bin\\sh", nullptr, SE_ERR_PNF},
      {"path too long", "open", tooLong, nullptr, SE_ERR_PNF},
      {"not a program", "open", "C:\\Tools\\notes.txt", nullptr, SE_ERR_ACCESSDENIED},
      {"a folder", "open", "C:\\Tools", nullptr, SE_ERR_NOASSOC},
      {"unknown verb", "print", "C:\\Tools\\Cutter.exe", nullptr, SE_ERR_NOASSOC},
      {"no file", "open", "", nullptr, SE_ERR_FNF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty argument string is passed so only the file, verb and folder decide the result.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, c.verb, c.file.c_str(), "", c.dir, SW_SHOW)), c.code);
    EXPECT_EQ(machine::ShellExecutes().back().pid, 0);
    EXPECT_EQ(machine::ShellExecutes().back().result, c.code);
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "started.txt"));
}

// Moves the host's real current folder to the mapped path, and leaves it there when a change
// fails.
TEST_F(ShellExecuteTest, CurrentFolderReallyChangesAndFailsWhenMissing) {
  std::filesystem::create_directories(OnC("Tools"));
  EXPECT_TRUE(SetCurrentDirectoryW(u"C:\\Tools"));
  EXPECT_EQ(std::filesystem::current_path(), OnC("Tools"));
  EXPECT_FALSE(SetCurrentDirectoryW(u"C:\\Missing"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetCurrentDirectoryW(u""));  // what PathRemoveFileSpecW leaves of a bare name
  EXPECT_EQ(std::filesystem::current_path(), OnC("Tools"));
}

TEST_F(ShellExecuteTest, SnapshotFindsARunningProgramByItsExecutableName) {
  Install("Cutter.exe");
  ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "C:\\Tools\\Cutter.exe", "--linger", nullptr,
                                                    SW_SHOW)),
            32);
  // The program was started with --linger so it is still running while the snapshot is taken.
  const pid_t pid = machine::ShellExecutes().back().pid;
  // posix_spawn returns once the program is executing, so /proc names it already.
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool found = false, foundSelf = false;
  int count = 0;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    ++count;
    if (entry.th32ProcessID == static_cast<DWORD>(pid)) {
      EXPECT_EQ(std::u16string(entry.szExeFile), u"Cutter.exe");
      EXPECT_EQ(entry.th32ParentProcessID, static_cast<DWORD>(getpid()));
      found = true;
    }
    // The test binary itself must appear under a name containing platform.
    if (entry.th32ProcessID == static_cast<DWORD>(getpid())) foundSelf = wcsstr(entry.szExeFile, u"platform") != nullptr;
  }
  // Ending the walk leaves ERROR_NO_MORE_FILES as the last error.
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  EXPECT_TRUE(found);
  EXPECT_TRUE(foundSelf);
  EXPECT_GT(count, 1);
  EXPECT_TRUE(CloseHandle(snapshot));
  // A second close of the same handle must fail.
  EXPECT_FALSE(CloseHandle(snapshot));
  // The lingering child is stopped and reaped so it does not outlive the test.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Windows lists only running processes; a companion that has exited must not count as running.
TEST_F(ShellExecuteTest, SnapshotLeavesOutAProgramThatEndedButIsNotYetReaped) {
  Install("Ended.exe");  // records its start and exits
  ASSERT_GT(reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", "C:\\Tools\\Ended.exe", nullptr, nullptr, SW_SHOW)),
            32);
  const pid_t pid = machine::ShellExecutes().back().pid;
  siginfo_t ended{};
  // WNOWAIT reports the exit but leaves the child unreaped, so its pid still exists on the host.
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT), 0);  // a zombie now
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool listed = false, listedSelf = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    listed = listed || entry.th32ProcessID == static_cast<DWORD>(pid);
    listedSelf = listedSelf || entry.th32ProcessID == static_cast<DWORD>(getpid());
  }
  EXPECT_TRUE(CloseHandle(snapshot));
  EXPECT_FALSE(listed) << "the ended program " << pid << " is listed";
  EXPECT_TRUE(listedSelf);
  // Reaps the zombie now that the listing has been checked.
  waitpid(pid, nullptr, 0);
}

TEST_F(ShellExecuteTest, SnapshotRefusesBadEntriesAndCanBeMadeToFail) {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
  PROCESSENTRY32W entry{};
  entry.dwSize = 8;  // a caller that forgot the size
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));
  EXPECT_EQ(GetLastError(), ERROR_BAD_LENGTH);
  // A null entry is refused as well.
  EXPECT_FALSE(Process32FirstW(snapshot, nullptr));
  EXPECT_TRUE(CloseHandle(snapshot));
  entry.dwSize = sizeof entry;
  // A closed snapshot can no longer be walked.
  EXPECT_FALSE(Process32FirstW(snapshot, &entry));  // closed
  machine::SetProcessSnapshotFails(true);
  EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), INVALID_HANDLE_VALUE);
}
}  // namespace
