#pragma once
// Windows' read-only attribute on a real file: no write bit at all. Tested on the mode rather
// than with access(), which always succeeds for root.
#include <sys/stat.h>

inline bool IsReadOnlyMode(mode_t mode) { return (mode & 0222) == 0; }

// What is never replaced, deleted or rewritten: anything but a plain file, or a read-only file.
inline bool ReadOnlyOrFolder(const struct stat& st) { return !S_ISREG(st.st_mode) || IsReadOnlyMode(st.st_mode); }
