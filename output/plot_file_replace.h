#pragma once
// Writing a plot file without ever leaving a half-written or emptied file in its place: the text
// goes to a temporary file beside the target, which replaces the target only when complete.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The narrow path buffer of the file opener: 260 bytes in the ANSI code page, NUL included.
inline constexpr std::size_t kAnsiPathBytes = 260;

// The path in the ANSI code page when it converts without loss and fits the narrow buffer;
// null otherwise, so that a path is never cut or mangled into another file's name.
std::optional<std::string> ExactAnsiPath(std::u16string_view path);

// The temporary file's path: the target's with its last character replaced by "$", so that it
// lies in the same folder and is no longer than the target.
std::u16string TemporaryPathFor(std::u16string_view target);

// Writes the text that build() returns as the file at target (a Windows path):
// - nothing is built when the target cannot be written: a path that has no exact ANSI form, a
//   read-only target or folder, a missing folder, a temporary file that does not open;
// - the text goes to the temporary file, which then replaces the target;
// - when build() throws, or returns the empty text, or a write fails, the temporary file is
//   removed and the target stays as it was.
// True when the target now holds the text. Exceptions from build() go on to the caller.
bool ReplacePlotFile(std::u16string_view target, const std::function<std::string()>& build);
