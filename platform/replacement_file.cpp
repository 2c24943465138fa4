#include "platform/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace {

// Short, so that a target whose name is near the file system's limit still has one beside it.
std::string UnguessableName() {
  std::random_device random;
  char name[40];
  std::snprintf(name, sizeof name, ".tavro-%08x%08x.part", static_cast<unsigned>(random()),
                static_cast<unsigned>(random()));
  return name;
}

[[noreturn]] void Throw(int error, const std::filesystem::path& path) {
  throw std::system_error(error, std::generic_category(), path.string());
}

// A new entry beside `target` under an unguessable name, made by `make`, which fails as the
// system's calls do (false, errno set). A name that is taken is tried again under another.
template <typename Make>
std::filesystem::path MakeBeside(const std::filesystem::path& target, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path path = target.parent_path() / UnguessableName();
    if (make(path)) return path;
    if (errno != EEXIST) Throw(errno, target);
  }
  Throw(EEXIST, target);
}

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& target) : target_(target) {
  // O_EXCL fails on any name that is taken, a link included: nothing is opened through it.
  path_ = MakeBeside(target, [this](const std::filesystem::path& path) {
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    return fd_ >= 0;
  });
}

ReplacementFile::~ReplacementFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_) unlink(path_.c_str());
}

bool ReplacementFile::Write(const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0 && writeError_ == 0) {
    const ssize_t written = write(fd_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      writeError_ = written < 0 ? errno : EIO;
      break;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return writeError_ == 0;
}

bool ReplacementFile::Sync() {
  if (writeError_ == 0 && fsync(fd_) != 0) writeError_ = errno;
  return writeError_ == 0;
}

void ReplacementFile::Commit() {
  if (writeError_ != 0) Throw(writeError_, target_);
  if (fd_ >= 0) {
    const int closed = close(fd_);
    fd_ = -1;
    if (closed != 0) Throw(errno, target_);
  }
  // rename replaces the name itself: a link standing at the target is replaced, not followed.
  if (std::rename(path_.c_str(), target_.c_str()) != 0) Throw(errno, target_);
  committed_ = true;
}

void ReplaceWithLink(const std::filesystem::path& target, const std::filesystem::path& destination) {
  const std::filesystem::path link = MakeBeside(
      target, [&](const std::filesystem::path& path) { return symlink(destination.c_str(), path.c_str()) == 0; });
  if (std::rename(link.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(link.c_str());
    Throw(error, target);
  }
}
