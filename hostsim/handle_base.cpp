/*
 * Turns failures of host calls into COM status codes with the thread's error information, so a
 * caller's _com_error can read a description. Every status helper goes through ReportFailure,
 * which sets error information only for failing codes. The AppendArgument overloads render call
 * arguments as text for the call log. NewBstr throws std::bad_alloc on allocation failure, so
 * CaughtFailure reports it as E_OUTOFMEMORY.
 */
#include "hostsim/handle_base.h"

#include <atomic>
#include <charconv>

#include "platform/utf8.h"

namespace hostsim {

namespace {
// The error-information object a failing call leaves for the caller's _com_error.
class ErrorInfoObject : public IErrorInfo {
 public:
  // The description is copied, so the caller's view need not outlive the object.
  explicit ErrorInfoObject(std::u16string_view description) : description_(description) {}
  virtual ~ErrorInfoObject() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // Only IUnknown and IErrorInfo are answered, and each successful query adds a reference.
    if (riid == IUnknown::iid || riid == IErrorInfo::iid) {
      *object = static_cast<IErrorInfo*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // The object deletes itself when its last reference goes, which makes the atomic count its sole
  // owner.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override {
    *guid = GUID_NULL;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) override {
    *source = SysAllocString(u"hostsim");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override {
    *description = NewBstr(description_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) override {
    *helpFile = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) override {
    *helpContext = 0;
    return S_OK;
  }

 private:
  std::u16string description_;
  std::atomic<ULONG> refs_{1};
};

template <class Number>
void AppendNumber(std::string& out, Number value) {
  char buffer[64];
  // Without a format argument, to_chars writes the shortest text that reads back to the same
  // value, and 64 characters hold any double.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, r.ptr);
}
}  // namespace

HRESULT ReportFailure(HRESULT hr, std::string_view description) {
  if (FAILED(hr)) {
    // The object starts with one reference. Release gives that one up after SetErrorInfo, leaving
    // the object's lifetime to the reference SetErrorInfo holds.
    auto* info = new ErrorInfoObject(Utf8ToUtf16(description));
    SetErrorInfo(0, info);
    info->Release();
  }
  return hr;
}

HRESULT PlantedOutcome(const char* operation, CallOutcome outcome, HRESULT planted) {
  // A planted null reports success, so the caller sees S_OK with the result Get already cleared.
  // Any other planted outcome returns the planted code as "<operation> failed".
  if (outcome == CallOutcome::ReturnNull) return S_OK;
  return ReportFailure(planted, std::string(operation) + " failed");
}

HRESULT DeletedEntity(const char* operation) {
  return ReportFailure(kObjectDeleted, std::string(operation) + ": the object no longer exists");
}

HRESULT CaughtFailure(const char* operation) {
  try {
    // Rethrowing the exception in flight lets the catch clauses sort it. Outside a handler there
    // is no exception to rethrow, and the program terminates.
    throw;
  } catch (const std::bad_alloc&) {
    return ReportFailure(E_OUTOFMEMORY, "out of memory");
  } catch (...) {
    return ReportFailure(E_UNEXPECTED, std::string(operation) + ": unexpected failure");
  }
}

HRESULT NoPlaceForResult(const char* operation) {
  return ReportFailure(E_POINTER, std::string(operation) + ": no place for the result");
}

void AppendArgument(std::string& out, double value) { AppendNumber(out, value); }
void AppendArgument(std::string& out, float value) { AppendNumber(out, value); }
void AppendArgument(std::string& out, LONG value) { AppendNumber(out, value); }
// Printed as an integer, so VARIANT_TRUE appears as -1.
void AppendArgument(std::string& out, VARIANT_BOOL value) { AppendNumber(out, static_cast<int>(value)); }

void AppendArgument(std::string& out, const OLECHAR* text) {
  out += '"';
  // A null BSTR prints as empty quotes, since BstrText reads null as empty.
  out += Utf16ToUtf8Lossy(BstrText(const_cast<BSTR>(text)));
  out += '"';
}

void AppendArgument(std::string& out, const VARIANT& value) {
  switch (value.vt) {
    case VT_INT:
      AppendNumber(out, value.intVal);
      break;
    case VT_I4:
      AppendNumber(out, value.lVal);
      break;
    case VT_I2:
      AppendNumber(out, static_cast<int>(value.iVal));
      break;
    case VT_BSTR:
      AppendArgument(out, static_cast<const OLECHAR*>(value.bstrVal));
      break;
    // Any other type prints only its code; a VT_R8 argument, for example, shows as "vt 5".
    default:
      out += "vt ";
      AppendNumber(out, static_cast<int>(value.vt));
  }
}

BSTR NewBstr(std::u16string_view text) {
  // The length is given explicitly, so embedded null characters are kept.
  BSTR b = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!b) throw std::bad_alloc();
  return b;
}

}  // namespace hostsim
