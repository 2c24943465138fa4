#pragma once
// One run of the hostsim program under a hang guard and a memory limit, judged as the fuzz net
// judges it: a crash, a sanitizer report, a hang, a memory blow-up, a plot file the strict
// grammar refuses, or a file left behind under the machine's root is a fault; a clean refusal
// (status 1 with hostsim's own message) is not.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace robustness {

struct RunLimits {
  // A hang is judged by the program's own CPU time, which a loaded machine does not stretch: far
  // above what any case takes under the sanitizers (one to six seconds, the 1 MB settings file
  // about forty). The wall-clock bound, far above that again, only catches a program that waits
  // without working.
  int cpuSeconds = 120;
  int wallSeconds = 600;
  long memoryMegabytes = 1536;
};

struct RunOutcome {
  std::string hang;  // how the guard stopped the program, empty when it ended by itself
  double cpuSeconds = 0;  // the program's user and system time
  int signal = 0;  // the signal that ended the program, 0 when it exited
  int status = -1;  // its exit status when it exited
  std::string out, err;
};

// Runs the program with the arguments, its output caught in files of `dir`.
RunOutcome RunGuarded(const std::vector<std::string>& argv, const std::filesystem::path& dir, const RunLimits& limits);

// What a case's run did wrong, or nothing. `plot` is the plot file the case asked for, `root` the
// machine's root; `allowedFiles` are the files a run may leave there (relative to the root),
// besides the plot file and the host's Plugins64 folder.
std::optional<std::string> JudgeRun(const RunOutcome& run, const std::filesystem::path& root,
                                    const std::filesystem::path& plot, const std::vector<std::string>& allowedFiles);

}  // namespace robustness
