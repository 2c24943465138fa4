#pragma once
// Private-profile (INI) files: real files on the machine's drives, in the ANSI code page or in
// UTF-16 (a file that starts with its byte order mark is read and written as UTF-16). Sections
// and keys match without regard to case, and blanks around the names a caller passes do not
// count; of two sections with the same name only the first counts. Values lose surrounding
// blanks and one pair of enclosing quotes. A bare file name means the file in "C:\Windows". A
// path that is not a regular file (a folder, a FIFO, a device) reads as a missing file. Each call
// has the file to itself (shared with other reads) from its read to the end of its write, against
// every other call in any process or thread and the settings editor's Save; a call waits for
// another at most the machine's file wait limit, then fails with ERROR_SHARING_VIOLATION (a read
// gives the default). These functions never throw.
#include "platform/wintypes.h"

// Copies the value, or the default (null: empty; trailing blanks and one pair of enclosing quotes
// removed) for a missing file, section or key, cut to size - 1 units and terminated. Returns the
// units copied. A quoted value is cut as Windows cuts it: its closing quote takes a unit of the
// buffer, so a buffer of exactly the text's length plus one loses the text's last unit.
// A null section lists the section names, a null key the section's key names (the default when
// the list reads as none: no keys, or an empty first name): each name terminated, the list ending with one more terminator; a list that does
// not fit is cut to size - 2 units and ends with two terminators, and the count is then size - 2.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPWSTR buffer, DWORD size,
                               LPCWSTR file);
// The value's leading integer: after blanks (those inside quotes), an optional sign, then decimal
// digits or, after "0x", "0o" or "0b", hexadecimal, octal or binary ones (leading zeros are
// decimal), wrapping at 32 bits; 0 for text without one. Only the value's first 29 units count,
// 28 of a quoted one (Windows reads the text into 30 units first). The default for a missing or
// empty value.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// Sets one key: its line is rewritten in place, a missing key goes after the last line of its
// section, a missing section and file are created. A null value removes the key, a null key the
// whole section. Every other byte of the file stays; the file is rewritten in place (same file,
// not a replacement) so watchers keep it, and the room a longer text needs is taken before a
// byte changes. FALSE, with the file as it was, for a missing folder, a read-only file, a full
// disk (ERROR_DISK_FULL), a file-size limit (ERROR_FILE_TOO_LARGE) or a file held by another
// program (ERROR_SHARING_VIOLATION). A null section with a null
// key and value drops what is kept of parsed files.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
