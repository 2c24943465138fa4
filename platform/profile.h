#pragma once
// Private-profile (INI) files: real files on the machine's drives, narrow text in the ANSI code
// page. Sections and keys match without regard to case; values lose surrounding blanks and one
// pair of enclosing quotes. Lines that are neither a section, a key=value pair, a comment (;) nor
// blank are skipped. A bare file name means the file in "C:\Windows".
#include "platform/wintypes.h"

// Copies the value, or the default (null: empty) for a missing file, section or key, cut to
// size - 1 units and terminated. Returns the units copied.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultText, LPWSTR buffer, DWORD size,
                               LPCWSTR file);
// The value's leading decimal integer (with its sign, wrapping at 32 bits), 0 for text without
// one; the default for a missing or empty value.
UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file);
// Sets one key: its line is rewritten in place, a missing key goes to the end of its section, a
// missing section and file are created. A null value removes the key. Every other byte of the
// file stays; the file is rewritten in place (same file, not a replacement) so watchers keep it.
// FALSE, with nothing changed, for a missing folder or a read-only file.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
