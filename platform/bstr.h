#pragma once
// BSTR: a length-prefixed, NUL-terminated UTF-16 string from the system allocator.
#include "platform/unknown.h"

BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);  // text may be null: length zeroed units
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);  // 0 for null
