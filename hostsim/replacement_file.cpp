#include "hostsim/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

namespace hostsim {

namespace {

// Short, so that a target whose name is near the file system's limit still has one beside it.
std::string UnguessableName() {
  std::random_device random;
  char name[40];
  std::snprintf(name, sizeof name, ".hostsim-%08x%08x.part", static_cast<unsigned>(random()),
                static_cast<unsigned>(random()));
  return name;
}

[[noreturn]] void Throw(int error, const std::filesystem::path& path) {
  throw std::system_error(error, std::generic_category(), path.string());
}

}  // namespace

ReplacementFile::ReplacementFile(const std::filesystem::path& target) : target_(target) {
  // O_EXCL fails on any name that is taken, a link included: nothing is opened through it.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    path_ = target.parent_path() / UnguessableName();
    fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) Throw(errno, target_);
  }
  if (fd_ < 0) Throw(EEXIST, target_);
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

}  // namespace hostsim
