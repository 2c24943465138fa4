#pragma once
// Sweeps of adjacent exchanges, repeated until a sweep exchanges nothing. The exchange rules
// of the ordering steps carry tolerances and are no strict weak orders, so their result is the
// result of this process and not of a general sort. A sweep starts one place before the first
// exchange of the sweep before: nothing ahead of that place can have changed.
#include <cstddef>
#include <utility>
#include <vector>

template <typename Exchange>
void SweepUntilStable(std::vector<std::size_t>& order, std::size_t begin, std::size_t end,
                      Exchange exchange) {
  std::size_t from = begin;
  while (true) {
    bool exchanged = false;
    std::size_t firstExchange = end;
    for (std::size_t i = from; i + 1 < end; ++i) {
      if (exchange(order[i], order[i + 1])) {
        std::swap(order[i], order[i + 1]);
        if (!exchanged) firstExchange = i;
        exchanged = true;
      }
    }
    if (!exchanged) return;
    from = firstExchange > begin ? firstExchange - 1 : begin;
  }
}
