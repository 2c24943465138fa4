#pragma once
// Named mutexes, one object per name for every process on the machine. One thread owns a mutex
// at a time and may wait for it again (each wait then takes a release); an owner whose process
// ends lets it go, and the next owner's wait says WAIT_ABANDONED. Only named mutexes are kept
// here, taken by a wait: a null or empty name, or initial ownership, is ERROR_INVALID_PARAMETER.
// Not kept: ERROR_ALREADY_EXISTS after CreateMutexW, and an owning thread that ends while its
// process lives keeps the mutex until the process ends.
#include "platform/handleapi.h"
#include "platform/win32_types.h"

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// A handle to the mutex of that name (case-sensitive, at most MAX_PATH units, and here at most
// 255 bytes once kept as a file name: ASCII letters, digits, '-', '_' and '.' one byte each,
// other characters three to twelve); null when it cannot be had, GetLastError telling why. The
// security attributes are not looked at.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// Waits until the calling thread owns the mutex, at most `milliseconds` (INFINITE too) and
// never longer than the machine waits for another program (machine::FileWaitLimit):
// WAIT_OBJECT_0, WAIT_ABANDONED, WAIT_TIMEOUT, or WAIT_FAILED with GetLastError.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// Gives back one of the calling thread's waits; ERROR_NOT_OWNER when it does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);
