#pragma once
// A file opened for one call alone, as Windows opens a settings file: the lock is taken on the
// file itself (flock), shared for a read and exclusive for a change, by every process and thread
// that opens the file through here (the private-profile functions, the registry store and the
// settings editor's Save), so one call's read, change and write is never interleaved with
// another's. The lock goes with the close, and with its process. Plain POSIX: the settings
// editor links it too.
#include <sys/types.h>

#include <chrono>
#include <filesystem>

class LockedFile {
 public:
  // Read: shared with other reads. Write: alone, open for writing in place. Replace: alone, open
  // for reading only, for a caller that puts a new file in its place by a rename and so needs no
  // right to write this one.
  enum class Access { Read, Write, Replace };
  // How long a call waits for another's lock before it gives up (Windows, too, gives up on a
  // file held by another program after a few seconds).
  static constexpr std::chrono::milliseconds kDefaultWait{5000};

  // Opens the regular file at `path` and locks it, waiting at most `wait` for other holders.
  // A missing file is created (empty, mode 0666 less the umask) when `create` is set; two
  // callers that both create it open the same file. The file locked is the one at the path at
  // the moment the lock was taken: a file replaced (renamed over) or removed while the call
  // waited is opened again. Never blocks on a FIFO or device: those, and folders, fail.
  // error(): 0, ENOENT for a missing file, EPERM for anything but a regular file, ETIMEDOUT when
  // the file stayed locked past `wait`, or the errno of the open.
  LockedFile(const std::filesystem::path& path, Access access, bool create,
             std::chrono::milliseconds wait = kDefaultWait);
  ~LockedFile();
  LockedFile(LockedFile&& other) noexcept;
  LockedFile& operator=(LockedFile&&) = delete;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  // Closes the file, which ends the lock: 0, or the errno of the close (a write the file system
  // reports late).
  int Close();

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  int error() const { return error_; }
  // This call made the file (it was missing when the call began).
  bool created() const { return created_; }

 private:
  int fd_ = -1;
  int error_ = 0;
  bool created_ = false;
};
