/*
 * Windows handle, geometry, file-time and security-attribute records, plus the integer
 * resource-name helpers. Each handle type is a pointer to its own incomplete struct, so handles of
 * different kinds do not convert into one another.
 */
#pragma once
// Win32 handle and record types shared by the stand-ins.
#include "platform/wintypes.h"

using LSTATUS = LONG;
using REGSAM = DWORD;
using INT_PTR = std::intptr_t;
using UINT_PTR = std::uintptr_t;
using ULONG_PTR = std::uintptr_t;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;

struct RECT {
  LONG left = 0;
  LONG top = 0;
  LONG right = 0;
  LONG bottom = 0;
  // The defaulted comparison is true only when all four edges are equal.
  friend bool operator==(const RECT&, const RECT&) = default;
};
using LPRECT = RECT*;

struct POINT {
  LONG x = 0;
  LONG y = 0;
};

struct FILETIME {
  DWORD dwLowDateTime = 0;
  DWORD dwHighDateTime = 0;
};

struct SECURITY_ATTRIBUTES {
  DWORD nLength = 0;
  void* lpSecurityDescriptor = nullptr;
  BOOL bInheritHandle = FALSE;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// Resource names given by number, as MAKEINTRESOURCEW does.
inline LPCWSTR MAKEINTRESOURCEW(WORD id) { return reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(id)); }
// A name whose pointer value fits in 16 bits is a number. MAKEINTRESOURCEW(32512) passes this
// test, while the address of a real string does not.
inline bool IS_INTRESOURCE(LPCWSTR name) { return (reinterpret_cast<ULONG_PTR>(name) >> 16) == 0; }
