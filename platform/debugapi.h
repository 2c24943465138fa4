#pragma once
// The debugger channel: text a program hands to whoever watches it, without changing what it
// returns to its caller. The simulated machine keeps every text in order (machine::DebugOutput).
#include "platform/win32_types.h"

// A null text is ignored.
void OutputDebugStringW(LPCWSTR text);
