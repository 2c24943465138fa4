#pragma once
// Runs a step in a child process whose files cannot grow past a size (RLIMIT_FSIZE), as on a
// full disk or under a quota: the child gets a copy of the test's state, and the test sees the
// files as the step left them and how the child ended.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

// The step's result (0 to 255), or minus the signal that ended the child (-SIGXFSZ when a write
// past the limit killed it).
inline int ResultUnderFileSizeLimit(std::size_t limit, const std::function<int()>& step) {
  const pid_t child = fork();
  if (child == 0) {
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = static_cast<rlim_t>(limit);
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(255);
    _exit(step());
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}
