#include "platform/profile_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

#include "platform/codepage.h"

namespace profile {
namespace {

// A file modified this recently may change again within one tick of the file system's clock
// without its size or times changing, so its bytes are compared before the parse is trusted.
constexpr std::time_t kSettledSeconds = 2;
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
  std::string bytes;
  std::shared_ptr<const ProfileText> text;
};

std::mutex mutex;
std::map<std::filesystem::path, Entry> files;
std::size_t parses = 0;

bool Settled(const Identity& id) {
  const std::time_t now = std::time(nullptr);
  return id.modified.tv_sec + kSettledSeconds < now && id.changed.tv_sec + kSettledSeconds < now;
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
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
      files.erase(path);
      return nullptr;
    }
    auto kept = files.find(path);
    if (kept != files.end() && kept->second.identity == IdentityOf(st) && Settled(kept->second.identity))
      return kept->second.text;
    Identity identity{};
    auto bytes = ReadRegularFile(path, identity);
    if (!bytes) {
      files.erase(path);
      return nullptr;
    }
    if (kept != files.end() && kept->second.bytes == *bytes && kept->second.identity.codePage == identity.codePage) {
      kept->second.identity = identity;
      return kept->second.text;
    }
    auto text = std::make_shared<const ProfileText>(*bytes);
    ++parses;
    if (kept == files.end() && files.size() >= kMaxFiles) files.clear();
    files.insert_or_assign(path, Entry{identity, std::move(*bytes), text});
    return text;
  } catch (...) {  // out of memory: as if the file were not there
    return nullptr;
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
