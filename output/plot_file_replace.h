#pragma once
// Writing a plot file so that a partial text never stands in its place: the text goes to a new
// temporary file beside the target, which replaces the target only when complete.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "output/plot_text_out.h"

// The narrow path buffer of the file opener: 260 bytes in the ANSI code page, NUL included.
inline constexpr std::size_t kAnsiPathBytes = 260;

// The path in the ANSI code page when it converts without loss and fits the narrow buffer;
// null otherwise, so that a path is never cut or mangled into another file's name.
std::optional<std::string> ExactAnsiPath(std::u16string_view path);

// Candidate number `number` for the temporary file of target: "~" and hex digits in the target's
// folder, as many digits as the target's name has bytes less one (3 to 8), so that the candidate
// is never longer than the target when the target's name has four bytes or more.
std::u16string TemporaryPathFor(std::u16string_view target, std::uint32_t number);

// Writes the text that build(out) appends to out as the file at target (a Windows path):
// - nothing is built and the target stays as it was when it cannot be written: a path without an
//   exact ANSI form, a read-only target, a folder of that name, a missing folder, or no new
//   temporary file (it is created exclusively, never through an existing file or link);
// - the text goes to the temporary file chunk by chunk while it is built, and the complete file
//   then replaces the target;
// - when build() throws or a write fails, the target is replaced by an empty file: neither the
//   old text nor the part written stays to be taken for the new one. build()'s exception then
//   goes on to the caller.
// True when the target now holds the whole text (the empty text included).
bool ReplacePlotFile(std::u16string_view target, const std::function<void(PlotTextOut& out)>& build);
