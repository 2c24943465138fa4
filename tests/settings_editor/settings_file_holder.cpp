// Holds a settings file as a plug-in's settings call holds it, for the tests of the editor's load
// and Save: takes the file's lock alone, writes FIRST over the file in place and says "held" on
// its output. Given THEN, it waits until another program opens the file, gives that program a
// moment to read it (which it can only do past the lock), writes THEN in place and ends, which
// lets the lock go; without THEN, it ends when its input ends.
//   settings_file_holder PATH FIRST [THEN]
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/locked_file.h"

namespace {

bool WriteInPlace(int fd, const char* text) {
  const auto size = static_cast<off_t>(std::strlen(text));
  return pwrite(fd, text, static_cast<size_t>(size), 0) == size && ftruncate(fd, size) == 0;
}

void SayHeld() {
  std::puts("held");
  std::fflush(stdout);
}

// Waits for the next event of the watch that matches `mask`; false when `wait` passes first.
bool Next(int watch, std::uint32_t mask, int wait) {
  alignas(inotify_event) char events[4096];
  for (;;) {
    pollfd ready{watch, POLLIN, 0};
    if (poll(&ready, 1, wait) != 1) return false;
    const ssize_t size = read(watch, events, sizeof events);
    if (size <= 0) return false;
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      if (event->mask & mask) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  LockedFile file(argv[1], LockedFile::Access::Write, false);
  if (!file.ok() || !WriteInPlace(file.fd(), argv[2])) return 3;
  if (argc == 3) {
    SayHeld();
    while (std::getchar() != EOF) {
    }
    return 0;
  }
  // Watched from here on, so this program's own open does not count.
  const int watch = inotify_init1(IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, argv[1], IN_OPEN | IN_ACCESS) < 0) return 4;
  SayHeld();
  if (!Next(watch, IN_OPEN, -1)) return 5;
  // A program that takes the lock reads nothing in this moment; one that does not has read it
  // by the end of it, so this write comes after its read.
  constexpr int kMoment = 500;
  Next(watch, IN_ACCESS, kMoment);
  return WriteInPlace(file.fd(), argv[3]) ? 0 : 6;
}
