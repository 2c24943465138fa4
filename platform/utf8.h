#pragma once
// UTF-16 <-> UTF-8: native Linux names are the UTF-8 form of the machine's UTF-16 names.
#include <optional>
#include <string>
#include <string_view>

// Null for an unpaired surrogate, which no native name can carry.
std::optional<std::string> Utf16ToUtf8(std::u16string_view text);
// For text that must come out whole (documents, logs, glyphs): unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8Lossy(std::u16string_view text);
// Invalid bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
