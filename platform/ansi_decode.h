#pragma once
// Bytes of an ANSI code page to UTF-16 as Windows converts them: a byte that starts no character
// of the page (a lead byte at the end or before a byte that cannot follow it, an undefined byte)
// becomes U+FFFD, and the next byte starts afresh. Plain POSIX (iconv): the settings editor
// links it too, so that it finds a settings file's characters where the plug-ins find them.
#include <iconv.h>

#include <string>
#include <string_view>

// `cd` converts from the code page to "UTF-16LE".
void AppendDecoded(iconv_t cd, std::string_view bytes, std::u16string& out);
