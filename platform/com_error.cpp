/*
 * Keeps one error-information slot per thread and builds _com_error exceptions from it.
 * GetErrorInfo moves the slot's reference out and empties the slot, so a stored object is fetched
 * once. _com_issue_errorex passes that reference into the thrown exception, which releases it
 * together with its own copy of the description.
 */
#include "platform/com_error.h"

namespace {
thread_local IErrorInfo* t_errorInfo = nullptr;
}

HRESULT SetErrorInfo(DWORD, IErrorInfo* info) {
  // The new reference is added before the old one is released, so setting the same object again
  // cannot free it between the two steps.
  if (info) info->AddRef();
  if (t_errorInfo) t_errorInfo->Release();
  t_errorInfo = info;
  return S_OK;
}

HRESULT GetErrorInfo(DWORD, IErrorInfo** info) {
  if (!info) return E_POINTER;
  *info = t_errorInfo;
  t_errorInfo = nullptr;
  return *info ? S_OK : S_FALSE;
}

_com_error::_com_error(HRESULT hr, IErrorInfo* info, bool addRef) noexcept : hr_(hr), info_(info) {
  if (info_ && addRef) info_->AddRef();
  if (info_) info_->GetDescription(&description_);
}

_com_error::_com_error(const _com_error& other) noexcept
    : std::exception(other), hr_(other.hr_), info_(other.info_),
      description_(other.description_ ? SysAllocString(other.description_) : nullptr) {
  if (info_) info_->AddRef();
}

_com_error& _com_error::operator=(const _com_error& other) noexcept {
  if (this != &other) {
    // This keeps the same order as SetErrorInfo: the reference to the incoming object is taken
    // before the held one is dropped.
    if (other.info_) other.info_->AddRef();
    if (info_) info_->Release();
    SysFreeString(description_);
    hr_ = other.hr_;
    info_ = other.info_;
    description_ = other.description_ ? SysAllocString(other.description_) : nullptr;
  }
  return *this;
}

_com_error::~_com_error() {
  SysFreeString(description_);
  if (info_) info_->Release();
}

IErrorInfo* _com_error::ErrorInfo() const noexcept {
  if (info_) info_->AddRef();
  return info_;
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

void _com_issue_errorex(HRESULT hr, IUnknown* source, REFIID riid) {
  IErrorInfo* info = nullptr;
  if (source) {
    ISupportErrorInfo* support = nullptr;
    if (SUCCEEDED(source->QueryInterface(uuidof<ISupportErrorInfo>(), reinterpret_cast<void**>(&support))) &&
        support) {
      // When the interface does not support error information, or the slot is empty, the exception
      // carries no information.
      if (support->InterfaceSupportsErrorInfo(riid) == S_OK && GetErrorInfo(0, &info) != S_OK) info = nullptr;
      support->Release();
    }
  }
  throw _com_error(hr, info);  // takes over the reference GetErrorInfo gave
}
