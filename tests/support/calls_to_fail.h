#pragma once
// The calls of a recorded run worth failing in a sweep: a call is left out when it and the calls
// just before it repeat a stretch already chosen (the second and later rounds of a loop that
// makes one shape after another), so a command that makes thousands of shapes is swept in a
// number of runs that does not grow with its shapes.
#include <set>
#include <string>
#include <vector>

// Positions from 1, in order.
inline std::vector<std::size_t> CallsToFail(const std::vector<std::string>& operations, std::size_t context = 12) {
  std::set<std::vector<std::string>> seen;
  std::vector<std::size_t> chosen;
  for (std::size_t k = 1; k <= operations.size(); ++k) {
    const std::size_t from = k > context ? k - context : 0;
    std::vector<std::string> stretch(operations.begin() + static_cast<std::ptrdiff_t>(from),
                                     operations.begin() + static_cast<std::ptrdiff_t>(k));
    if (seen.insert(std::move(stretch)).second) chosen.push_back(k);
  }
  return chosen;
}
