#pragma once
// A merge sort for tests that need not be strict weak orderings (two lines neither of which lies
// wholly before the other, comparisons within a tolerance): it only ever reads and writes inside
// the vector and ends after O(n log n) comparisons whatever they answer. For a strict weak
// ordering it sorts as any sort does, and it keeps equal elements in their order.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T, class Less>
void SortWithin(std::vector<T>& items, Less less) {
  const std::size_t n = items.size();
  std::vector<T> buffer(items.size());
  for (std::size_t width = 1; width < n; width *= 2) {
    for (std::size_t left = 0; left < n; left += 2 * width) {
      const std::size_t middle = std::min(left + width, n), right = std::min(left + 2 * width, n);
      std::size_t a = left, b = middle, out = left;
      while (a < middle && b < right) buffer[out++] = less(items[b], items[a]) ? items[b++] : items[a++];
      while (a < middle) buffer[out++] = items[a++];
      while (b < right) buffer[out++] = items[b++];
    }
    std::swap(items, buffer);
  }
}
