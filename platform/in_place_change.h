#pragma once
// A change of a file's bytes made in place (the same file, not a replacement, so that watchers
// keep it) that leaves the file whole: the room a longer text needs is taken before a byte
// changes, and a write that fails all the same is undone. A file-size limit fails the change
// instead of ending the process.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct InPlaceChange {
  std::size_t oldSize, newSize;
  std::size_t from;        // the first byte that changes
  std::string_view bytes;  // the new bytes from `from` on: up to newSize, or fewer when the sizes are equal
};

// The file's old bytes [from, to), to put back what a failing write overwrote.
using OldBytes = std::function<std::string(std::size_t from, std::size_t to)>;

// Makes the open file hold the changed text and returns 0, or returns the errno of what failed
// with the file holding its old bytes, size and modification time (as far as the file system
// lets them be put back).
int ChangeInPlace(int fd, const InPlaceChange& change, const OldBytes& oldBytes);
