#pragma once
// _com_error and the error-information objects a failing host call may carry.
#include <exception>

#include "platform/bstr.h"

struct IErrorInfo : IUnknown {
  static constexpr IID iid = MakeGuid("1CF2B120-547D-101B-8E65-08002B2BD119");
  virtual HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetSource(BSTR* source) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* helpFile) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* helpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

struct ISupportErrorInfo : IUnknown {
  static constexpr IID iid = MakeGuid("DF0B3D60-548F-101B-8E65-08002B2BD119");
  virtual HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) = 0;

 protected:
  ~ISupportErrorInfo() = default;
};

// The calling thread's error-information slot. SetErrorInfo adds a reference (null clears);
// GetErrorInfo hands the object over and clears the slot (S_FALSE when empty).
HRESULT SetErrorInfo(DWORD reserved, IErrorInfo* info);
HRESULT GetErrorInfo(DWORD reserved, IErrorInfo** info);

class _com_error : public std::exception {
 public:
  // Takes over one reference to info when addRef is false, as the compiler's class does.
  explicit _com_error(HRESULT hr, IErrorInfo* info = nullptr, bool addRef = false) noexcept;
  _com_error(const _com_error& other) noexcept;
  _com_error& operator=(const _com_error& other) noexcept;
  ~_com_error() override;

  HRESULT Error() const noexcept { return hr_; }
  IErrorInfo* ErrorInfo() const noexcept;  // with an added reference, or null
  // The host's description when it gave one, else empty (caller frees nothing: owned here).
  const OLECHAR* Description() const noexcept { return description_ ? description_ : u""; }
  const char* what() const noexcept override { return "_com_error"; }

 private:
  HRESULT hr_;
  IErrorInfo* info_;
  BSTR description_ = nullptr;
};

[[noreturn]] void _com_issue_error(HRESULT hr);
// Raises with the source's error information when the source says it supports it for riid.
[[noreturn]] void _com_issue_errorex(HRESULT hr, IUnknown* source, REFIID riid);

// What the generated host wrappers do after every raw call.
inline void CheckHResult(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}
template <class I>
inline void CheckHResult(HRESULT hr, I* source) {
  if (FAILED(hr)) _com_issue_errorex(hr, source, uuidof<I>());
}
