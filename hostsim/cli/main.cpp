// hostsim: the simulated drawing host on the command line.

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "hostsim/cli/options.h"
#include "hostsim/cli/session.h"

int main(int argc, char** argv) {
  using namespace hostsim_cli;
  Options options;
  try {
    options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& e) {
    std::cerr << "hostsim: " << e.what() << "\n(see hostsim --help)\n";
    // Exit code 2 marks a usage error, as opposed to the session's own result.
    return 2;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  std::error_code ec;
  // The executable's real path is read through the link, so its folder is found even when it is
  // run through a link or a relative path; argv[0] is the fallback.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = argv[0];
  return RunSession(options, self.parent_path(), std::cout, std::cerr);
}
