#pragma once
// The common body of every host object: reference counting, QueryInterface for the object's
// interface and ISupportErrorInfo, and the entry every raw operation goes through (call log,
// planted failures, the deleted-entity check, error information, no exception across the boundary).
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "hostsim/application.h"
#include "hostsim/call_log.h"
#include "hostsim/handle_pool.h"
#include "hostsim/handles.h"
#include "platform/comdef.h"

namespace hostsim {

// Sets the thread's error information to `description` and returns hr.
HRESULT ReportFailure(HRESULT hr, std::string_view description);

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
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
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

  // An operation without result.
  template <class Body, class... Args>
  HRESULT Run(const char* operation, Body&& body, const Args&... args) {
    CallLog& log = app_->calls;
    HRESULT planted = S_OK;
    std::size_t record = CallLog::kNotRecorded;
    const CallOutcome outcome = log.Enter(operation, [&] { return FormatArguments(args...); }, planted, record);
    HRESULT hr = S_OK;
    bool injected = outcome != CallOutcome::Run;
    if (outcome == CallOutcome::Fail) {
      hr = ReportFailure(planted, std::string(operation) + " failed");
    } else if (outcome == CallOutcome::ReturnNull) {
      hr = S_OK;
    } else if (!Alive()) {
      hr = ReportFailure(kObjectDeleted, std::string(operation) + ": the object no longer exists");
    } else {
      try {
        hr = body();
      } catch (const std::bad_alloc&) {
        hr = ReportFailure(E_OUTOFMEMORY, "out of memory");
      } catch (...) {
        hr = ReportFailure(E_UNEXPECTED, std::string(operation) + ": unexpected failure");
      }
    }
    log.Leave(record, hr, injected);
    return hr;
  }

  // An operation with one result: cleared first, so failures and planted nulls leave it null.
  template <class Out, class Body, class... Args>
  HRESULT Get(const char* operation, Out* result, Body&& body, const Args&... args) {
    if (!result) return ReportFailure(E_POINTER, std::string(operation) + ": no place for the result");
    *result = Out{};
    return Run(operation, std::forward<Body>(body), args...);
  }

 private:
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
