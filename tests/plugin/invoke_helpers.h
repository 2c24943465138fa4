#pragma once
// The host's side of Invoke: events, the run-command event and the state query, with their
// argument blocks laid out as the host lays them out (last argument first).
#include <array>

#include "plugin/vgapp_plugin.h"

inline HRESULT SendEvent(CVGAppPlugin& plugin, DISPID id, DISPPARAMS* params = nullptr) {
  return plugin.Invoke(id, GUID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
}

inline HRESULT RunCommand(CVGAppPlugin& plugin, const char16_t* identifier) {
  _variant_t argument(identifier);
  DISPPARAMS params{&argument, nullptr, 1, 0};
  return SendEvent(plugin, host_events::kRunCommand, &params);
}

// Asks for a command's state; the answer starts as `before` so an untouched answer shows.
inline VARIANT_BOOL QueryState(CVGAppPlugin& plugin, const char16_t* identifier, VARIANT_BOOL before = 7) {
  VARIANT_BOOL answer = before;
  std::array<VARIANT, 3> args{};
  args[2].vt = VT_BSTR;
  args[2].bstrVal = SysAllocString(identifier);
  args[1].vt = VT_BOOL | VT_BYREF;
  args[1].pboolVal = &answer;
  args[0].vt = VT_I4;
  DISPPARAMS params{args.data(), nullptr, 3, 0};
  SendEvent(plugin, host_events::kQueryCommandState, &params);
  SysFreeString(args[2].bstrVal);
  return answer;
}
