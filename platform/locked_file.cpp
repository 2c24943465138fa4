#include "platform/locked_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Takes the lock, polling: flock cannot wait with a bound. The pause grows from a tenth of a
// millisecond to two, short against a settings write so a waiter loses little time.
int Lock(int fd, int operation, Clock::time_point deadline) {
  std::chrono::microseconds pause{100};
  for (;;) {
    if (flock(fd, operation | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return errno;
    if (Clock::now() >= deadline) return ETIMEDOUT;
    const timespec sleep{0, static_cast<long>(std::chrono::nanoseconds(pause).count())};
    nanosleep(&sleep, nullptr);
    pause = std::min(pause * 2, std::chrono::microseconds{2000});
  }
}

}  // namespace

LockedFile::LockedFile(const std::filesystem::path& path, Access access, bool create,
                       std::chrono::milliseconds wait) {
  const Clock::time_point deadline = Clock::now() + wait;
  const int flags = (access == Access::Write ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  const int operation = access == Access::Read ? LOCK_SH : LOCK_EX;
  for (;;) {
    struct stat atPath {};
    const bool exists = stat(path.c_str(), &atPath) == 0;
    if (!exists && errno != ENOENT) {
      error_ = errno;
      return;
    }
    if (exists && !S_ISREG(atPath.st_mode)) {  // never open a FIFO or a device
      error_ = EPERM;
      return;
    }
    if (!exists && !create) {
      error_ = ENOENT;
      return;
    }
    const int fd = exists ? open(path.c_str(), flags) : open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
      // Made or removed by another since the look: look again.
      error_ = errno == (exists ? ENOENT : EEXIST) && Clock::now() < deadline ? 0 : errno;
      if (error_ == 0) continue;
      return;
    }
    if (const int error = Lock(fd, operation, deadline); error != 0) {
      close(fd);
      error_ = error;
      return;
    }
    struct stat locked {};
    if (fstat(fd, &locked) != 0) {
      error_ = errno;
      close(fd);
      return;
    }
    // The lock counts only on the file that the path names now.
    if (stat(path.c_str(), &atPath) == 0 && SameFile(atPath, locked) && S_ISREG(locked.st_mode)) {
      fd_ = fd;
      created_ = !exists;
      return;
    }
    close(fd);
    if (Clock::now() >= deadline) {
      error_ = ETIMEDOUT;
      return;
    }
  }
}

LockedFile::~LockedFile() { Close(); }

int LockedFile::Close() {
  if (fd_ < 0) return 0;
  const int result = close(fd_);
  fd_ = -1;
  return result == 0 ? 0 : errno;
}

LockedFile::LockedFile(LockedFile&& other) noexcept
    : fd_(other.fd_), error_(other.error_), created_(other.created_) {
  other.fd_ = -1;
}
