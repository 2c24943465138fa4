/*
 * Builds and times a benchmark run of the whole host program. PrepareWholeProgramRun forks a child
 * that writes a label sheet as sheet.json and a machine tree holding a Pirelon.ini, which turns on
 * sorting, knife offset and close offset. RunWholeProgram then spawns HOSTSIM_PROGRAM against that
 * folder with Velmora.cpg loaded, clicks DAD_SavePltFile and answers the save dialog. It returns
 * wall time, peak resident memory and exit status. Preparation must come first on the same folder,
 * because the run reads the document and the machine root it made; WholeProgramPlotFile names the
 * .plt file that answer should produce inside the machine tree.
 */
#include "whole_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "hostsim/document_json.h"
#include "sheet_on_host.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path DocumentFile(const fs::path& folder) { return folder / "sheet.json"; }
fs::path MachineRoot(const fs::path& folder) { return folder / "machine"; }

void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteSheet(const fs::path& folder, std::size_t labels, bool shuffled) {
  // Removing the folder first keeps files from an earlier run, for example one with another label
  // count, from surviving into this one.
  fs::remove_all(folder);
  const CurvePathList sheet = LabelSheet(labels, shuffled);
  auto app = hostsim::Application::Create();
  LayOut(*app, sheet, ExtentOf(sheet), 2);
  WriteFile(DocumentFile(folder), hostsim::WriteDocumentJson(*app->activeDocument()));
  // The ini lands under the machine root at the same Windows path Velmora's edition uses for its
  // settings, so these switches are the ones the run loads.
  WriteFile(MachineRoot(folder) / "C" / "Users" / "Public" / "Documents" / "Pirelon.ini",
            "[Pirelon]\nAUTO_SORT_ENABLE=1\nKNIFE_OFFSET_ENABLE=1\nKNIFE_OFFSET=0.3\n"
            "CLOSE_OFFSET_ENABLE=1\nCLOSE_OFFSET=0.5\n");
}

}  // namespace

// In a child process of its own: a program started from this one counts this one's peak memory
// as its own (the kernel carries the high-water mark across the exec), so this one stays small.
void PrepareWholeProgramRun(const fs::path& folder, std::size_t labels, bool shuffled) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  // The child turns any exception into exit status 1, and _exit skips atexit handlers and avoids
  // flushing stdio buffers copied from the parent.
  if (pid == 0) {
    int status = 0;
    try {
      WriteSheet(folder, labels, shuffled);
    } catch (...) {
      status = 1;
    }
    _exit(status);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that was killed by a signal and one that exited nonzero both end in the same
  // exception.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("cannot write " + folder.string());
}

fs::path WholeProgramPlotFile(const fs::path& folder) {
  return MachineRoot(folder) / "C" / "Users" / "Public" / "Documents" / "Ostrivan" / "sheet.plt";
}

ProgramRunFigures RunWholeProgram(const fs::path& folder) {
  std::vector<std::string> arguments = {HOSTSIM_PROGRAM,
                                        "--root",
                                        MachineRoot(folder).string(),
                                        "--plugin",
                                        "Velmora.cpg",
                                        "--document",
                                        DocumentFile(folder).string(),
                                        "--click",
                                        "DAD_SavePltFile",
                                        "--save-answer",
                                        "C:\\Users\\Public\\Documents\\Ostrivan\\sheet"};
  std::vector<char*> argv;
  // argv holds pointers into the strings in arguments, so arguments must stay alive until
  // posix_spawn has returned.
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string log = (folder / "hostsim-output.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout is opened on the log, then fd 2 is duplicated from fd 1, so both streams
  // end up in hostsim-output.txt.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);

  ProgramRunFigures figures;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  // posix_spawn does not search PATH, so argv[0], HOSTSIM_PROGRAM, has to be a usable path as it
  // stands.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // On a failed spawn the caller gets the defaults: 0 seconds, 0 megabytes and status -1.
  if (spawned != 0) return figures;
  int status = 0;
  rusage usage{};
  // wait4 reaps the child and fills in its own resource usage, which is where the peak memory
  // comes from.
  wait4(pid, &status, 0, &usage);
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // For example, ru_maxrss 204800 gives 200 megabytes.
  figures.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return figures;
}
