// Config Args end to end: Velmora in hostsim starts the real Dastrel.exe from the host's
// Plugins64 folder on the simulated machine, and the editor loads and watches Pirelon.ini.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A /proc file of a process that ends while it is read fails in the middle of the read (the
// stream buffer throws); that process is simply not the one looked for.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  try {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    return {};
  }
}

// NUL-separated /proc records (cmdline, environ) as a list.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(text);
  while (std::getline(in, field, '\0')) out.push_back(field);
  return out;
}

bool Contains(const std::vector<std::string>& fields, const std::string& wanted) {
  for (const auto& f : fields)
    if (f == wanted) return true;
  return false;
}

// The editor started on this test's machine: its argument and its machine root tell it apart
// from any other running editor.
std::optional<pid_t> FindEditor(const std::string& argument, const fs::path& root) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const auto cmdline = Fields(ReadAll(entry.path() / "cmdline"));
    if (cmdline.size() != 2 || fs::path(cmdline[0]).filename() != "Dastrel.exe" || cmdline[1] != argument) continue;
    if (!Contains(Fields(ReadAll(entry.path() / "environ")), "TAVRO_MACHINE_ROOT=" + root.string())) continue;
    return static_cast<pid_t>(std::stol(name));
  }
  return std::nullopt;
}

// Whether the process holds an inotify watch on the file's inode (QFileSystemWatcher's).
bool WatchesInode(pid_t pid, ino_t inode) {
  std::ostringstream hex;
  hex << std::hex << inode;
  const std::string wanted = " ino:" + hex.str() + " ";
  const fs::path fdinfo = fs::path("/proc") / std::to_string(pid) / "fdinfo";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fdinfo, ec)) {
    std::istringstream in(ReadAll(entry.path()));
    for (std::string line; std::getline(in, line);)
      if (line.rfind("inotify", 0) == 0 && (line + " ").find(wanted) != std::string::npos) return true;
  }
  return false;
}

template <class Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return done();
}

int RunProgram(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConfigArgs, StartsTheBuiltEditorOnTheSettingsFile) {
  std::string pattern = (fs::temp_directory_path() / "tavro-config-args-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern, root = dir / "machine";
  setenv("QT_QPA_PLATFORM", "offscreen", 1);

  const int status = RunProgram({HOSTSIM_PROGRAM, "--root", root.string(), "--plugin", "Velmora.cpg", "--document",
                          EXAMPLE_DOCUMENT, "--click", "DAD_ConfigArgs"});
  ASSERT_EQ(status, 0);
  // Config Args found no settings file, wrote it, and handed its Windows path to the editor.
  const fs::path settings = root / "C" / "Users" / "Public" / "Documents" / "Pirelon.ini";
  ASSERT_TRUE(fs::exists(settings));

  std::optional<pid_t> editor;
  // An editor left running after a failed check would keep the test's output open, and the test
  // would then seem to hang instead of failing.
  struct EndEditor {
    std::optional<pid_t>& editor;
    ~EndEditor() {
      if (editor) kill(*editor, SIGTERM);
    }
  } endEditor{editor};
  ASSERT_TRUE(WaitFor([&] { return (editor = FindEditor("C:\\Users\\Public\\Documents\\Pirelon.ini", root)).has_value(); }, 120s))
      << "no Dastrel.exe with the settings path";
  struct stat st {};
  ASSERT_EQ(stat(settings.c_str(), &st), 0);
  EXPECT_TRUE(WaitFor([&] { return WatchesInode(*editor, st.st_ino); }, 120s))
      << "the editor does not watch the settings file it was given";

  const pid_t ended = *editor;
  editor.reset();
  kill(ended, SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return !fs::exists(fs::path("/proc") / std::to_string(ended)); }, 120s));
  fs::remove_all(dir);
}

}  // namespace
