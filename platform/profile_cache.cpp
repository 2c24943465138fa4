#include "platform/profile_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

#include "platform/codepage.h"

namespace profile {
namespace {

// A change within one step of the file system's clock can leave a file's size and times as they
// were. A copy read (or written) once the clock has passed the step that the file's times fall in
// is trusted while they stay; any later change shows in them. A copy read before that is compared
// byte for byte at the next read. Times without a fraction of a second may come from a clock of
// two-second steps (FAT); others from one of at most 10 ms (exFAT's).
constexpr std::int64_t kWholeSecondStepNs = 2'000'000'000;
constexpr std::int64_t kFineStepNs = 10'000'000;
// Programs use a handful of settings files; more than this and the oldest are simply dropped.
constexpr std::size_t kMaxFiles = 8;

struct Identity {
  dev_t device;
  ino_t inode;
  off_t size;
  timespec modified, changed;
  UINT codePage;  // the parse depends on it

  bool operator==(const Identity& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec && codePage == o.codePage;
  }
};

Identity IdentityOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, GetACP()};
}

struct Entry {
  Identity identity;
  std::shared_ptr<const ProfileText> text;
  bool settled;  // its times alone tell that the file still holds the text
};

std::mutex mutex;
std::map<std::filesystem::path, Entry> files;
std::size_t parses = 0;

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The file system stamps times from the coarse clock.
timespec CoarseNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// True when `checked`, taken before the copy was read or after it was written, lies past the
// step of the file system's clock that the file's times fall in.
bool Settled(const Identity& id, const timespec& checked) {
  const std::int64_t latest = std::max(Nanoseconds(id.modified), Nanoseconds(id.changed));
  const std::int64_t step = id.modified.tv_nsec == 0 ? kWholeSecondStepNs : kFineStepNs;
  return Nanoseconds(checked) > latest + step;
}

// The whole file, read without blocking; null for anything but a regular file.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, Identity& identity) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;  // never open a device
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    identity = IdentityOf(st);
    bytes.emplace();
    bytes->reserve(static_cast<std::size_t>(st.st_size));
    char chunk[65536];
    for (;;) {
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        bytes.reset();
        break;
      }
      if (n == 0) break;
      bytes->append(chunk, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return bytes;
}

}  // namespace

std::shared_ptr<const ProfileText> Load(const std::filesystem::path& path) noexcept {
  try {
    std::lock_guard lock(mutex);
    const timespec checked = CoarseNow();
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      files.erase(path);
      return nullptr;
    }
    auto kept = files.find(path);
    if (kept != files.end() && kept->second.settled && kept->second.identity == IdentityOf(st))
      return kept->second.text;
    Identity identity{};
    auto bytes = ReadRegularFile(path, identity);
    if (!bytes) {
      files.erase(path);
      return nullptr;
    }
    const bool settled = Settled(identity, checked);
    if (kept != files.end() && kept->second.identity.codePage == identity.codePage &&
        kept->second.text->HasBytes(*bytes)) {
      kept->second.identity = identity;
      kept->second.settled = settled;
      return kept->second.text;
    }
    auto text = std::make_shared<const ProfileText>(std::move(*bytes));
    ++parses;
    if (kept == files.end() && files.size() >= kMaxFiles) files.clear();
    files.insert_or_assign(path, Entry{identity, text, settled});
    return text;
  } catch (...) {  // out of memory: as if the file were not there
    return nullptr;
  }
}

void Keep(const std::filesystem::path& path, std::shared_ptr<const ProfileText> text, int fd) noexcept {
  std::lock_guard lock(mutex);
  try {
    const timespec checked = CoarseNow();
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      files.erase(path);
      return;
    }
    const Identity identity = IdentityOf(st);
    if (files.find(path) == files.end() && files.size() >= kMaxFiles) files.clear();
    files.insert_or_assign(path, Entry{identity, std::move(text), Settled(identity, checked)});
  } catch (...) {  // out of memory: read again next time
    files.erase(path);
  }
}

void Forget(const std::filesystem::path& path) noexcept {
  std::lock_guard lock(mutex);
  files.erase(path);
}

void ForgetAll() noexcept {
  std::lock_guard lock(mutex);
  files.clear();
}

std::size_t ParseCount() noexcept {
  std::lock_guard lock(mutex);
  return parses;
}

}  // namespace profile
