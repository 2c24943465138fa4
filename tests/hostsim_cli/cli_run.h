#pragma once
// The `hostsim` program run as a user runs it, its output caught, in a fresh folder per test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

// Compiled in (see CMakeLists.txt): the program under test, the build tree and the sources.
inline fs::path BuildDir() { return TAVRO_TEST_BUILD_DIR; }
inline fs::path SourceDir() { return TAVRO_TEST_SOURCE_DIR; }
inline fs::path Example() { return SourceDir() / "examples" / "sticker-sheet.json"; }

inline std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ProgramRun {
  int status = -1;
  std::string out, err;
  // The program's own messages; a sanitizer's summary may follow them in a checked build.
  std::string Messages() const {
    const auto summary = err.find("-----");
    return err.substr(0, summary);
  }
};

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavro-hostsim-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts the program (or bash for a script) in `folder` (the test's own current folder when
  // empty), its output going to the files `out` and `err`; the process, or 0 when it did not start.
  static pid_t Launch(const std::string& program, std::vector<std::string> arguments, const fs::path& folder,
                      const fs::path& out, const fs::path& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
  }
  // The program run to its end, with its output caught.
  ProgramRun Start(const std::string& program, std::vector<std::string> arguments, const fs::path& folder = {}) const {
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    ProgramRun run;
    const pid_t pid = Launch(program, std::move(arguments), folder, out, err);
    if (pid == 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
  }
  ProgramRun Hostsim(std::vector<std::string> arguments, const fs::path& folder = {}) const {
    return Start(HOSTSIM_PROGRAM, std::move(arguments), folder);
  }
  std::vector<std::string> SheetArguments() const {
    return {"--root", (dir_ / "machine").string(), "--plugin", "Velmora.cpg", "--document", Example().string(),
            "--out-json", (dir_ / "out.json").string(), "--out-png", (dir_ / "out.png").string()};
  }
  // The settings file of the run's machine, written before the run.
  void WriteSettings(const std::string& text) const {
    const fs::path file = dir_ / "machine" / "C" / "Users" / "Public" / "Documents" / "Pirelon.ini";
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  fs::path WriteDocument(const std::string& text) const {
    const fs::path file = dir_ / "document.json";
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  fs::path dir_;
};

