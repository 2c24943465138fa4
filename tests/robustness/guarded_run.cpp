/*
 * Runs a program in a forked child with its output in files, core dumps off, and CPU time, file
 * size and (when not sanitized) address space capped, while sanitizer memory ceilings reach it
 * through ASAN_OPTIONS. The parent polls the child every 20 ms against a wall-clock bound, kills
 * its whole process group once that passes, and then gathers exit status, signal, CPU time and
 * output. JudgeRun turns such an outcome into a verdict in a fixed order: hang, memory blow-up,
 * sanitizer report, crash, a status 1 without the expected message, a plot file the grammar
 * rejects, and then any stray file under the root.
 */
#include "guarded_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "output/plot_grammar.h"

namespace robustness {

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sanitizers' options for the child: the test run's own (leak checks, suppressions) plus a
// memory ceiling. Address space limits do not work under AddressSanitizer, which maps its shadow
// memory up front; its RSS watch and its largest-allocation limit do the same job.
std::string SanitizerOptions(const RunLimits& limits) {
  // The test run's own options come first and the ceilings are appended; with 1536 MB the child
  // gets hard_rss_limit_mb=1536 and malloc_limit_mb=768.
  const char* inherited = std::getenv("ASAN_OPTIONS");
  std::string options = inherited ? inherited : "";
  if (!options.empty()) options += ':';
  options += "abort_on_error=1:hard_rss_limit_mb=" + std::to_string(limits.memoryMegabytes) +
             ":malloc_limit_mb=" + std::to_string(limits.memoryMegabytes / 2);
  return options;
}

void Limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  setrlimit(resource, &limit);
}
void Limit(int resource, rlim_t value) { Limit(resource, value, value); }

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

[[noreturn]] void StartChild(const std::vector<std::string>& argv, const fs::path& dir, const RunLimits& limits,
                             const std::string& asanOptions) {
  // A process group of its own lets the parent's kill(-pid) reach the program's children too, such
  // as the sleep that sh -c starts.
  setpgid(0, 0);
  const int out = open((dir / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = open((dir / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int none = open("/dev/null", O_RDONLY);
  // Status 125 before exec and 126 when exec fails; JudgeRun lets only 0 and 1 pass, so either
  // counts as a crash.
  if (out < 0 || err < 0 || none < 0) _exit(125);
  dup2(none, 0);
  dup2(out, 1);
  dup2(err, 2);
  Limit(RLIMIT_CORE, 0);
  // SIGXCPU at the limit, and SIGKILL a little later should the program catch that.
  Limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpuSeconds), static_cast<rlim_t>(limits.cpuSeconds) + 5);
  Limit(RLIMIT_FSIZE, rlim_t{1} << 30);  // no plot file of more than a gigabyte
#if !TAVRO_SANITIZED
  // Megabytes shifted into bytes: 1536 << 20 is 1,610,612,736.
  Limit(RLIMIT_AS, static_cast<rlim_t>(limits.memoryMegabytes) << 20);
#endif
  setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // execv does no PATH search, so argv[0] must be the program's path, as "/bin/sh" is in the
  // tests.
  execv(args[0], args.data());
  _exit(126);
}

bool Contains(const std::string& text, const char* what) { return text.find(what) != std::string::npos; }

}  // namespace

RunOutcome RunGuarded(const std::vector<std::string>& argv, const fs::path& dir, const RunLimits& limits) {
  const std::string asanOptions = SanitizerOptions(limits);
  RunOutcome outcome;
  const pid_t pid = fork();
  // A failed fork gives the default outcome, status -1 and no output, which JudgeRun reports as a
  // crash with exit status -1.
  if (pid < 0) return outcome;
  if (pid == 0) StartChild(argv, dir, limits, asanOptions);

  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  int status = 0;
  rusage usage{};
  bool wallOut = false;
  while (true) {
    // WNOHANG makes this a poll, so the wall clock can be checked between 20 ms sleeps; wait4 also
    // fills in the child's resource usage.
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Only whole seconds are compared: with wallSeconds 1 the seconds field must advance by 2,
    // which is somewhere between just over 1 s and under 3 s after the start.
    if (now.tv_sec - start.tv_sec > limits.wallSeconds) {
      wallOut = true;
      kill(-pid, SIGKILL);
      // The group kill misses the child if it has not yet reached setpgid, so the child itself is
      // killed as well.
      kill(pid, SIGKILL);
      // The blocking wait reaps the killed child and collects its final usage.
      wait4(pid, &status, 0, &usage);
      break;
    }
    const timespec pause{0, 20'000'000};
    nanosleep(&pause, nullptr);
  }
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  outcome.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  // The kernel counts CPU time in ticks: a program stopped at its limit may show a little less.
  if (wallOut)
    outcome.hang = "no end within " + std::to_string(limits.wallSeconds) + " s of wall-clock time, after " +
                   std::to_string(outcome.cpuSeconds) + " s of CPU time";
  else if (outcome.signal == SIGXCPU || (outcome.signal == SIGKILL && outcome.cpuSeconds >= limits.cpuSeconds - 0.5))
    outcome.hang = "no end within " + std::to_string(limits.cpuSeconds) + " s of CPU time";
  outcome.out = ReadFile(dir / "stdout.txt");
  outcome.err = ReadFile(dir / "stderr.txt");
  return outcome;
}

std::optional<std::string> JudgeRun(const RunOutcome& run, const fs::path& root, const fs::path& plot,
                                    const std::vector<std::string>& allowedFiles) {
  // Memory messages are looked for in both streams, while sanitizer reports are looked for in
  // stderr only.
  const std::string all = run.out + run.err;
  if (!run.hang.empty()) return "hang: " + run.hang;
  if (Contains(all, "rss limit exhausted") || Contains(all, "out of memory") ||
      Contains(all, "allocation-size-too-big") || Contains(all, "malloc limit"))
    return "memory blow-up:\n" + run.err;
  if (Contains(run.err, "Sanitizer") || Contains(run.err, "runtime error:")) return "sanitizer report:\n" + run.err;
  if (run.signal != 0) return "crash: signal " + std::to_string(run.signal) + "\n" + run.err;
  if (run.status != 0 && run.status != 1) return "crash: exit status " + std::to_string(run.status) + "\n" + run.err;
  // rfind at position 0 is a starts-with test: status 1 passes only when stderr begins with
  // "hostsim: ".
  if (run.status == 1 && run.err.rfind("hostsim: ", 0) != 0) return "status 1 without hostsim's message:\n" + run.err;

  std::error_code ec;
  // A link planted under the plot file's name is not the plug-in's: it writes regular files only.
  if (fs::is_regular_file(fs::symlink_status(plot, ec))) {
    std::ifstream in(plot, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty plot file is not parsed, so a run that wrote nothing passes this check.
    if (!text.empty()) {
      const plotcheck::PlotReading reading = plotcheck::ReadPlotFile(text);
      if (!reading.file) return "a plot file the grammar refuses: " + reading.error;
    }
  }

  // Errors go to ec and end the walk instead of throwing; a root that cannot be opened yields no
  // entries at all.
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(root);
    if (it->is_directory(ec)) {
      // Directories never count as left behind; a Plugins64 folder at any depth is not entered,
      // and is_directory follows the link made there.
      if (relative.filename() == "Plugins64") it.disable_recursion_pending();
      continue;
    }
    if (it->path() == plot) continue;
    bool allowed = false;
    // Names are matched as whole paths relative to the root, so each entry must include its
    // folders.
    for (const std::string& name : allowedFiles) allowed = allowed || relative == fs::path(name);
    if (!allowed) return "a file left behind under the root: " + relative.string();
  }
  return std::nullopt;
}

}  // namespace robustness
