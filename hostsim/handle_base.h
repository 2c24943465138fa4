#pragma once
// The common body of every host object: reference counting, QueryInterface for the object's
// interface and ISupportErrorInfo, and the entry every raw operation goes through (call log,
// planted failures, the deleted-entity check, error information, no exception across the boundary).
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "hostsim/application.h"
#include "hostsim/call_log.h"
#include "hostsim/handle_pool.h"
#include "hostsim/handles.h"
#include "platform/comdef.h"

namespace hostsim {

// Sets the thread's error information to `description` and returns hr.
HRESULT ReportFailure(HRESULT hr, std::string_view description);

// The status of a call whose outcome was planted (a failure or a null result).
HRESULT PlantedOutcome(const char* operation, CallOutcome outcome, HRESULT planted);
// The status of a call on a handle whose entity is gone.
HRESULT DeletedEntity(const char* operation);
// The status of a call whose body raised; called in the handler, it reads the exception in flight.
HRESULT CaughtFailure(const char* operation);
// The status of a call given no place for its result.
HRESULT NoPlaceForResult(const char* operation);

// Printable arguments for the call log.
void AppendArgument(std::string& out, double value);
void AppendArgument(std::string& out, float value);
void AppendArgument(std::string& out, LONG value);
void AppendArgument(std::string& out, VARIANT_BOOL value);
void AppendArgument(std::string& out, const OLECHAR* text);
inline void AppendArgument(std::string& out, BSTR text) { AppendArgument(out, static_cast<const OLECHAR*>(text)); }
void AppendArgument(std::string& out, const VARIANT& value);
template <class T>
void AppendArgument(std::string& out, T* object) {
  out += object ? "object" : "null";
}

inline std::string FormatArguments() { return {}; }
template <class First, class... Rest>
std::string FormatArguments(const First& first, const Rest&... rest) {
  std::string out;
  AppendArgument(out, first);
  ((out += ", ", AppendArgument(out, rest)), ...);
  return out;
}

template <class Interface>
class ComHandle : public Interface, public ISupportErrorInfo {
 public:
  explicit ComHandle(AppPtr app) : app_(app) {}
  virtual ~ComHandle() = default;
  ComHandle(const ComHandle&) = delete;
  ComHandle& operator=(const ComHandle&) = delete;

  // Released through the virtual destructor, so the size is always the object's own.
  static void* operator new(std::size_t size) { return AllocateHandleBlock(size); }
  static void operator delete(void* block, std::size_t size) noexcept { ReleaseHandleBlock(block, size); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (riid == IUnknown::iid || riid == IDispatch::iid || riid == Interface::iid) {
      *object = static_cast<Interface*>(this);
    } else if (riid == ISupportErrorInfo::iid) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  // Final: a host object that keeps another by its class counts it without a virtual call.
  ULONG STDMETHODCALLTYPE AddRef() final { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() final {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
    return riid == Interface::iid ? S_OK : S_FALSE;
  }

 protected:
  // False once the entity behind the handle is gone.
  virtual bool Alive() const { return true; }
  Application& app() const { return *app_; }
  AppPtr appPtr() const { return app_; }

  // An operation without result. While the call log neither records nor plants anything, a call
  // is its body and the deleted-entity check; the rest is out of line, so that the common call
  // stays short. Bodies capture the call's arguments by value: one captured by reference would
  // be put in memory on every call, for the logged path's sake.
  template <class Body, class... Args>
  HRESULT Run(const char* operation, Body&& body, const Args&... args) {
    return Dispatch(operation, body, NoResult{}, args...);
  }

  // An operation with one result: cleared first, so failures and planted nulls leave it null. The
  // body is handed the result rather than capturing it: a body of three words or more would be
  // put in memory on every call, for the logged path's sake.
  template <class Out, class Body, class... Args>
  HRESULT Get(const char* operation, Out* result, Body&& body, const Args&... args) {
    if (!result) [[unlikely]] return NoPlaceForResult(operation);
    *result = Out{};
    return Dispatch(operation, body, result, args...);
  }

 private:
  struct NoResult {};

  template <class Body, class Place, class... Args>
  HRESULT Dispatch(const char* operation, Body& body, Place place, const Args&... args) {
    if (!app_->calls.idle()) [[unlikely]] return RunLogged(operation, body, place, args...);
    return Perform(operation, body, place);
  }
  template <class Body, class Place>
  HRESULT Perform(const char* operation, Body& body, Place place) {
    if (!Alive()) [[unlikely]] return DeletedEntity(operation);
    try {
      if constexpr (std::is_same_v<Place, NoResult>)
        return body();
      else
        return body(place);
    } catch (...) {
      return CaughtFailure(operation);
    }
  }
  // The body comes by value: its captures are then only put in memory on this path.
  template <class Body, class Place, class... Args>
  [[gnu::noinline]] HRESULT RunLogged(const char* operation, Body body, Place place, const Args&... args) {
    CallLog& log = app_->calls;
    HRESULT planted = S_OK;
    std::size_t record = CallLog::kNotRecorded;
    const CallOutcome outcome = log.Enter(operation, [&] { return FormatArguments(args...); }, planted, record);
    const HRESULT hr =
        outcome == CallOutcome::Run ? Perform(operation, body, place) : PlantedOutcome(operation, outcome, planted);
    log.Leave(record, hr, outcome != CallOutcome::Run);
    return hr;
  }

  AppPtr app_;
  // Host objects are made, used and released on the host's thread, as the pool that holds them
  // assumes: the count needs no lock.
  ULONG refs_ = 1;
};

// A new BSTR copy of text.
BSTR NewBstr(std::u16string_view text);
// The text of a BSTR argument (null reads as empty).
inline std::u16string_view BstrText(BSTR text) { return {text ? text : u"", SysStringLen(text)}; }

}  // namespace hostsim
