#include "hostsim/cli/huge_page_heap.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePageHeap = "glibc.malloc.hugetlb=1";

// "always" needs no request and "never" grants none: only "madvise" is worth a restart.
bool HugePagesOnRequest() {
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  return std::getline(mode, line) && line.find("[madvise]") != std::string::npos;
}

}  // namespace

void RestartWithHugePageHeap(char** argv) {
  const char* set = std::getenv(kTunables);
  const std::optional<std::string> before = set ? std::optional<std::string>(set) : std::nullopt;
  // Already restarted, or the user chose the heap's settings himself.
  if (before && before->find("glibc.malloc.hugetlb") != std::string::npos) return;
  if (!HugePagesOnRequest()) return;
  const std::string tunables = before && !before->empty() ? *before + ":" + kHugePageHeap : kHugePageHeap;
  if (setenv(kTunables, tunables.c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
  // Not restarted: the environment as it was, the ordinary heap.
  if (before) setenv(kTunables, before->c_str(), 1);
  else unsetenv(kTunables);
}
