#pragma once
// A file written whole or not at all (hostsim's own files, the registry's store): into a new file
// beside the target, which then takes the target's name. The new file is created exclusively
// under a name no one can guess, so a link or file planted beside the target is never written
// through, nor moved into the target's place. A link is replaced the same way.
#include <cstddef>
#include <filesystem>
#include <system_error>

class ReplacementFile {
 public:
  // Throws std::system_error with the system's reason when the file cannot be made.
  explicit ReplacementFile(const std::filesystem::path& target);
  // A file not committed is removed.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Open for reading and writing; -1 once released.
  int fd() const { return fd_; }
  // For a library that takes the descriptor over and closes it itself.
  void Release() { fd_ = -1; }
  // Writes all the bytes. False on a failure, which Commit then reports.
  bool Write(const void* data, std::size_t size);
  // Puts what was written on the disk, so that the file which takes the target's name is never
  // found short after a crash. False on a failure, which Commit then reports.
  bool Sync();
  // Closes the file and moves it onto the target. Throws std::system_error with the reason.
  void Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path path_;
  int fd_ = -1;
  int writeError_ = 0;
  bool committed_ = false;
};

// Puts a symbolic link to `destination` in the place of `target` by a rename: a reader finds
// what stood there or the new link, never nothing. Throws std::system_error with the reason.
void ReplaceWithLink(const std::filesystem::path& target, const std::filesystem::path& destination);
