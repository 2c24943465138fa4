/*
 * Declares two test interfaces with fixed IIDs and smart-pointer typedefs, plus Thing and
 * ErrorInfo, which implement them with a public refs counter. Release never destroys either
 * object: the tests create them as locals and assert refs directly after each step. Thing always
 * answers QueryInterface for IUnknown and IThing, and answers for ISupportErrorInfo only when it
 * is built with errorInfo. ErrorInfo returns the description text it was given.
 */
#pragma once
// Small COM objects with visible reference counts for the COM support tests.
#include <atomic>

#include "platform/comdef.h"

struct IThing : IUnknown {
  static constexpr IID iid = MakeGuid("B058005D-9AA4-44FD-9547-4F91EB757AC4");
  virtual HRESULT STDMETHODCALLTYPE Poke(int* out) = 0;

 protected:
  // The protected destructor forbids deleting through an interface pointer.
  ~IThing() = default;
};
COM_SMARTPTR_TYPEDEF(IThing);

struct IOther : IUnknown {
  static constexpr IID iid = MakeGuid("B0580040-9AA4-44FD-9547-4F91EB757AC4");
  virtual HRESULT STDMETHODCALLTYPE Nothing() = 0;

 protected:
  ~IOther() = default;
};
COM_SMARTPTR_TYPEDEF(IOther);

// Implements IThing; with errorInfo set it also says it supports error info for IThing.
class Thing final : public IThing, public ISupportErrorInfo {
 public:
  explicit Thing(bool errorInfo = false) : errorInfo_(errorInfo) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    // IUnknown and IThing both resolve to the IThing base, so a pointer obtained either way
    // compares equal.
    if (riid == IUnknown::iid || riid == IThing::iid) {
      *object = static_cast<IThing*>(this);
    } else if (riid == ISupportErrorInfo::iid && errorInfo_) {
      *object = static_cast<ISupportErrorInfo*>(this);
    } else {
      *object = nullptr;
      // On failure the out pointer is nulled and no reference is added.
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Reaching zero deletes nothing, because the object lives on the test's stack.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }  // owned by the test
  HRESULT STDMETHODCALLTYPE Poke(int* out) override {
    *out = 7;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
    // Any other IID gets S_FALSE, which makes _com_issue_errorex leave the slot's info alone for
    // IOther.
    return riid == IThing::iid ? S_OK : S_FALSE;
  }
  ULONG refs = 0;

 private:
  bool errorInfo_;
};

class ErrorInfo final : public IErrorInfo {
 public:
  explicit ErrorInfo(const char16_t* text) : text_(text) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (riid == IUnknown::iid || riid == IErrorInfo::iid) {
      *object = static_cast<IErrorInfo*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetGUID(GUID* g) override {
    *g = GUID_NULL;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* s) override {
    *s = SysAllocString(u"host");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* d) override {
    *d = SysAllocString(text_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* f) override {
    *f = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* c) override {
    *c = 0;
    return S_OK;
  }
  ULONG refs = 0;

 private:
  const char16_t* text_;
};
