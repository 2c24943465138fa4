/*
 * Builds one line naming the edition, the call that stopped and the reason of the exception being
 * handled, and sends it to the debugger output. CaughtReason finds the reason by rethrowing the
 * exception that is in flight.
 */
#include "plugin/failure_report.h"

#include <cstdio>
#include <new>
#include <string>

#include "platform/comdef.h"
#include "platform/windows.h"

namespace {

std::u16string Widened(const char* ascii) {
  std::u16string text;
  // Each byte is widened on its own, so bytes above 127 become the characters with the same code
  // value rather than decoded text.
  for (const char* c = ascii; *c; ++c) text += static_cast<char16_t>(static_cast<unsigned char>(*c));
  return text;
}

std::u16string CaughtReason() {
  try {
    // Rethrowing the active exception lets the catch clauses sort it by type; with no exception
    // active, this rethrow calls std::terminate.
    throw;
  } catch (const _com_error& e) {
    char code[16];
    // An error 0x80004005 prints as "0x80004005"; the prefix, eight digits and the NUL fit in 16
    // chars.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(e.Error()));
    std::u16string reason = u"host failure " + Widened(code);
    if (*e.Description()) reason += u" (" + std::u16string(e.Description()) + u")";
    return reason;
  } catch (const std::bad_alloc&) {
    return u"out of memory";
  } catch (const std::exception& e) {
    return Widened(e.what());
  } catch (...) {
    return u"an unknown exception";
  }
}

}  // namespace

void ReportCaughtFailure(std::u16string_view edition, std::u16string_view what) noexcept {
  try {
    const std::u16string text = std::u16string(edition) + u": " + std::u16string(what) + u" stopped: " + CaughtReason();
    OutputDebugStringW(text.c_str());
  } catch (...) {
    // A literal needs no allocation, so this fallback still works when building the text ran out
    // of memory.
    OutputDebugStringW(u"a call of the plug-in stopped: out of memory");
  }
}
