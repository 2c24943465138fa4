#pragma once
// The order in which a command's steps happen, from its recorded operations: each operation
// counts under the first of the names it starts with, others are left out, and a run of one name
// is taken once. {"HostLayer.SetPrintable", "HostPdfSettings.SetPdfOption"} over a publish gives
// the two names in the order the steps came.
#include <string>
#include <vector>

inline std::vector<std::string> CallPhases(const std::vector<std::string>& operations,
                                           const std::vector<std::string>& names) {
  std::vector<std::string> phases;
  for (const std::string& operation : operations)
    for (const std::string& name : names)
      if (operation.starts_with(name)) {
        if (phases.empty() || phases.back() != name) phases.push_back(name);
        break;
      }
  return phases;
}
