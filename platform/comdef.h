#pragma once
// The COM support the plug-in code is written on.
#include "platform/bstr.h"
#include "platform/bstr_t.h"
#include "platform/codepage.h"
#include "platform/com_error.h"
#include "platform/com_ptr.h"
#include "platform/guid.h"
#include "platform/unknown.h"
#include "platform/variant.h"
#include "platform/wintypes.h"
