#pragma once
// The C runtime's file opening on the machine's drives: fopen with a Windows path in the ANSI
// code page. (The plain fopen of this system would take "C:\..." as a file name in the current
// folder, so plug-in code opens files with the runtime's fopen_s.)
#include <cstdio>

#include "platform/wstring.h"

// 0 and *file set on success; ENOENT for a malformed or too-long path or one outside the
// machine, EACCES for writing to a read-only file, else the open's errno. *file is null on
// failure. The modes are the runtime's, "wx" creating a new file exclusively (EEXIST when any
// file or link has the name).
errno_t fopen_s(std::FILE** file, const char* path, const char* mode);
