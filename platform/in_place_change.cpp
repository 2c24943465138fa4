#include "platform/in_place_change.h"

#include <fcntl.h>
#include <signal.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Growing a file past the process's file-size limit raises SIGXFSZ, which would end the process.
// The signal is held back on this thread while the file changes and then taken, so that only the
// error remains; a caller that blocks it already keeps it as it is.
class FileSizeSignalHeld {
 public:
  FileSizeSignalHeld() {
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    held_ = pthread_sigmask(SIG_BLOCK, &signal_, &before_) == 0 && !sigismember(&before_, SIGXFSZ);
  }
  ~FileSizeSignalHeld() {
    if (!held_) return;
    const timespec none{0, 0};
    int taken = 0;
    do taken = sigtimedwait(&signal_, nullptr, &none);
    while (taken == SIGXFSZ || (taken < 0 && errno == EINTR));
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
  }
  FileSizeSignalHeld(const FileSizeSignalHeld&) = delete;
  FileSizeSignalHeld& operator=(const FileSizeSignalHeld&) = delete;

 private:
  sigset_t signal_{}, before_{};
  bool held_ = false;
};

// 0 or the errno; `written` counts the bytes that reached the file either way.
int WriteAll(int fd, std::string_view bytes, std::size_t at, std::size_t& written) {
  written = 0;
  while (written < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(at + written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    written += static_cast<std::size_t>(n);
  }
  return 0;
}

// Takes the disk space as well as the size, so that the writes after it need no more room.
int Grow(int fd, std::size_t from, std::size_t to) {
  int error = 0;
  do error = posix_fallocate(fd, static_cast<off_t>(from), static_cast<off_t>(to - from));
  while (error == EINTR);
  return error;
}

// On a copy-on-write file system (btrfs) every block written takes new room, over old bytes too,
// and what a write replaced part-way cannot be put back without room either. A change that the
// free room cannot hold is refused before a byte changes.
int RoomForCopyOnWrite(int fd, const InPlaceChange& change) {
  struct statfs fs {};
  struct statvfs free {};
  if (fstatfs(fd, &fs) != 0 || fs.f_type != BTRFS_SUPER_MAGIC || fstatvfs(fd, &free) != 0 || free.f_bsize == 0)
    return 0;
  const std::size_t block = free.f_bsize, end = change.from + change.bytes.size();
  const std::size_t blocks = (end + block - 1) / block - change.from / block;
  return blocks * block > free.f_bavail * free.f_frsize ? ENOSPC : 0;
}

// Puts back the old size, the old bytes over what was written and the old modification time,
// each as far as it goes even when another failed (on a copy-on-write disk the old bytes may find
// no room). The size goes first: cutting the room taken for a longer text gives it back.
void Undo(int fd, const InPlaceChange& change, std::size_t written, const OldBytes& oldBytes, const struct stat& before) {
  struct stat now {};
  if (fstat(fd, &now) == 0 && static_cast<std::size_t>(now.st_size) != change.oldSize)
    ftruncate(fd, static_cast<off_t>(change.oldSize));
  const std::size_t end = std::min(change.from + written, change.oldSize);
  std::size_t rewritten = 0;
  if (end > change.from) WriteAll(fd, oldBytes(change.from, end), change.from, rewritten);
  // Even an attempt to grow the file that failed at once may have stamped it.
  const bool stamped = fstat(fd, &now) == 0 && (now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                                                now.st_mtim.tv_nsec != before.st_mtim.tv_nsec);
  const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
  if (stamped) futimens(fd, times);
}

}  // namespace

int ChangeInPlace(int fd, const InPlaceChange& change, const OldBytes& oldBytes) {
  struct stat before {};
  if (fstat(fd, &before) != 0) return errno;
  const FileSizeSignalHeld held;
  std::size_t written = 0;
  int error = RoomForCopyOnWrite(fd, change);
  if (error == 0 && change.newSize > change.oldSize) error = Grow(fd, change.oldSize, change.newSize);
  if (error == 0) error = WriteAll(fd, change.bytes, change.from, written);
  // A longer file has its size already; a shorter one is cut once its text is in place.
  if (error == 0 && ftruncate(fd, static_cast<off_t>(change.newSize)) != 0) error = errno;
  if (error != 0) Undo(fd, change, written, oldBytes, before);
  return error;
}
