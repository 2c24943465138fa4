#include "platform/profile_cache.h"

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
// two-second steps (FAT); others from one of at most 10 ms (exFAT's). What the process writes
// itself is trusted at once where its stamp from the fine clock took.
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

// What a read of a file found: its identity, and its bytes unless they are the kept text's.
struct FileRead {
  Identity identity;
  std::optional<std::string> bytes;
};

// Reads on while the file's bytes are those of `text`, compared a chunk at a time without a copy.
bool Holds(int fd, const ProfileText& text) {
  char chunk[65536];
  std::string storage;
  for (std::size_t at = 0;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 && at == text.ByteSize();
    const auto size = static_cast<std::size_t>(n);
    if (at + size > text.ByteSize() || text.BytesView(at, at + size, storage) != std::string_view(chunk, size))
      return false;
    at += size;
  }
}

// The rest of the file; none when a read fails.
std::optional<std::string> ReadAll(int fd, std::size_t size) {
  std::string bytes;
  bytes.reserve(size);
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
}

// The whole open file, or no bytes when it holds `kept` byte for byte; none for a failed read.
std::optional<FileRead> ReadFile(int fd, const struct stat& st, const ProfileText* kept) {
  const auto size = static_cast<std::size_t>(st.st_size);
  FileRead found{IdentityOf(st), std::nullopt};
  if (lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
  if (kept && kept->ByteSize() == size && Holds(fd, *kept)) return found;
  if (lseek(fd, 0, SEEK_SET) != 0 || !(found.bytes = ReadAll(fd, size))) return std::nullopt;
  return found;
}

}  // namespace

std::shared_ptr<const ProfileText> Load(const std::filesystem::path& path, int fd) noexcept {
  try {
    std::lock_guard lock(mutex);
    const timespec checked = CoarseNow();
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      files.erase(path);
      return nullptr;
    }
    auto kept = files.find(path);
    if (kept != files.end() && kept->second.settled && kept->second.identity == IdentityOf(st))
      return kept->second.text;
    const bool reusable = kept != files.end() && kept->second.identity.codePage == GetACP();
    auto found = ReadFile(fd, st, reusable ? kept->second.text.get() : nullptr);
    if (!found) {
      files.erase(path);
      return nullptr;
    }
    const bool settled = Settled(found->identity, checked);
    if (!found->bytes) {  // it holds the kept text
      kept->second.identity = found->identity;
      kept->second.settled = settled;
      return kept->second.text;
    }
    auto text = std::make_shared<const ProfileText>(std::move(*found->bytes));
    ++parses;
    if (kept == files.end() && files.size() >= kMaxFiles) files.clear();
    files.insert_or_assign(path, Entry{found->identity, text, settled});
    return text;
  } catch (...) {  // out of memory: as if the file were not there
    return nullptr;
  }
}

void Keep(const std::filesystem::path& path, std::shared_ptr<const ProfileText> text, int fd) noexcept {
  std::lock_guard lock(mutex);
  try {
    const timespec checked = CoarseNow();
    // Stamped from the fine clock, the file shows any later change in its modification time,
    // even one within the same step of the coarse clock: what was written is trusted at once.
    timespec written{};
    clock_gettime(CLOCK_REALTIME, &written);
    const timespec times[2] = {{0, UTIME_OMIT}, written};
    const bool stamped = futimens(fd, times) == 0;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
      files.erase(path);
      return;
    }
    const Identity identity = IdentityOf(st);
    const bool fine = stamped && st.st_mtim.tv_sec == written.tv_sec && st.st_mtim.tv_nsec == written.tv_nsec;
    if (files.find(path) == files.end() && files.size() >= kMaxFiles) files.clear();
    files.insert_or_assign(path, Entry{identity, std::move(text), fine || Settled(identity, checked)});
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
