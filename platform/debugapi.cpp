#include "platform/debugapi.h"

#include "platform/machine_state.h"

void OutputDebugStringW(LPCWSTR text) {
  if (!text) return;
  try {
    machine::detail::state().debugOutput.emplace_back(text);
  } catch (...) {
    // Out of memory: the text is lost, the caller goes on as on Windows.
  }
}
