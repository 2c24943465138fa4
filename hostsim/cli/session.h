#pragma once
// One run of the host: machine, plug-in, document, clicks, outputs.
#include <filesystem>
#include <ostream>

#include "hostsim/cli/options.h"

namespace hostsim_cli {

// What happened goes to `out`, faults to `err`. Returns the exit status (0, or 1 on a fault).
// `programDir` is the folder of the running program, for the default plug-ins folder.
int RunSession(const Options& options, const std::filesystem::path& programDir, std::ostream& out,
               std::ostream& err);

}  // namespace hostsim_cli
