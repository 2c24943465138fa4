#pragma once
// Starting programs: a real start with posix_spawn, never through a shell.
#include "platform/win32_types.h"

constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// Starts the program at the Windows path file (ANSI) with the parameters split by the Windows
// rules, in the mapped folder directory (the current folder when null), without waiting, its
// standard streams on the null device.
// Only the verb "open" (or none) of an executable file is known here. Returns a value above 32
// on success, else an error code such as SE_ERR_FNF; every call is recorded on the machine.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show);
