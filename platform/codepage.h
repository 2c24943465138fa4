#pragma once
// The machine's ANSI code page and the conversions between it and UTF-16.
#include "platform/wintypes.h"

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;

// 1252 unless set otherwise; 936 is the Chinese (GBK) code page.
UINT GetACP();
// Returns false (and keeps the old page) for a page the machine cannot convert.
bool SetAnsiCodePage(UINT codePage);

// Windows semantics: a size of 0 asks for the size needed; a length of -1 includes the NUL.
// Unmappable characters become '?' (or *usedDefault is set). Returns 0 on failure.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR narrow, int narrowSize,
                        LPCSTR defaultChar, BOOL* usedDefault);
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR narrow, int narrowLength, LPWSTR wide, int wideSize);
