#pragma once
// Settings files as last parsed, kept until they change on disk: reading many keys of a large
// file parses it once, and the process's own writes change what is kept instead of dropping it.
// Callers hold the file open and locked (LockedFile), so what is kept is checked and stamped as
// one step with the call's read or write. Never throws.
#include <filesystem>
#include <memory>

#include "platform/profile_text.h"

namespace profile {

// The parsed text of the file at `path`, open as `fd`; null when it cannot be read.
std::shared_ptr<const ProfileText> Load(const std::filesystem::path& path, int fd) noexcept;
// What the process has just written to the file through `fd`, kept as the file's text; the
// file's modification time is set from the fine clock.
void Keep(const std::filesystem::path& path, std::shared_ptr<const ProfileText> text, int fd) noexcept;
// Drops what is kept of one file, or of every file.
void Forget(const std::filesystem::path& path) noexcept;
void ForgetAll() noexcept;
// How many times a file was parsed since the program started.
std::size_t ParseCount() noexcept;

}  // namespace profile
