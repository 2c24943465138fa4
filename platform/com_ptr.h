#pragma once
// An interface smart pointer in the manner of the compiler's _com_ptr_t: references by scope,
// construction from another interface through QueryInterface, and -> on null raising E_POINTER.
#include <type_traits>
#include <utility>

#include "platform/com_error.h"

template <class I>
class _com_ptr_t {
 public:
  using Interface = I;

  _com_ptr_t() noexcept = default;
  _com_ptr_t(std::nullptr_t) noexcept {}
  _com_ptr_t(I* p) noexcept : p_(p) {
    if (p_) p_->AddRef();
  }
  _com_ptr_t(I* p, bool addRef) noexcept : p_(p) {
    if (p_ && addRef) p_->AddRef();
  }
  _com_ptr_t(const _com_ptr_t& other) noexcept : _com_ptr_t(other.p_) {}
  _com_ptr_t(_com_ptr_t&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}

  // From another interface: QueryInterface for I; null when the object lacks it.
  template <class J, class = std::enable_if_t<!std::is_same_v<J, I>>>
  explicit _com_ptr_t(J* other) {
    QueryFrom(other);
  }
  template <class J, class = std::enable_if_t<!std::is_same_v<J, I>>>
  explicit _com_ptr_t(const _com_ptr_t<J>& other) {
    QueryFrom(other.GetInterfacePtr());
  }

  ~_com_ptr_t() { Release(); }

  _com_ptr_t& operator=(_com_ptr_t other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  _com_ptr_t& operator=(I* p) noexcept { return *this = _com_ptr_t(p); }
  _com_ptr_t& operator=(std::nullptr_t) noexcept {
    Release();
    return *this;
  }

  void Attach(I* p) noexcept {
    Release();
    p_ = p;
  }
  I* Detach() noexcept { return std::exchange(p_, nullptr); }
  void Release() noexcept {
    if (I* p = std::exchange(p_, nullptr)) p->Release();
  }
  // Writes the interface with an added reference to *out (null when empty).
  void CopyTo(I** out) const noexcept {
    if (p_) p_->AddRef();
    *out = p_;
  }

  I* GetInterfacePtr() const noexcept { return p_; }
  I* operator->() const {
    if (!p_) _com_issue_error(E_POINTER);
    return p_;
  }
  I& operator*() const {
    if (!p_) _com_issue_error(E_POINTER);
    return *p_;
  }
  // For out-parameters: releases what is held and hands out the slot.
  I** operator&() noexcept {
    Release();
    return &p_;
  }
  operator I*() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

  friend bool operator==(const _com_ptr_t& a, const _com_ptr_t& b) noexcept { return a.p_ == b.p_; }
  friend bool operator==(const _com_ptr_t& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }

 private:
  template <class J>
  void QueryFrom(J* other) {
    if (other && FAILED(other->QueryInterface(uuidof<I>(), reinterpret_cast<void**>(&p_)))) p_ = nullptr;
  }

  I* p_ = nullptr;
};

// IFooPtr for interface IFoo.
#define COM_SMARTPTR_TYPEDEF(Interface) using Interface##Ptr = _com_ptr_t<Interface>

COM_SMARTPTR_TYPEDEF(IUnknown);
COM_SMARTPTR_TYPEDEF(IDispatch);
COM_SMARTPTR_TYPEDEF(IErrorInfo);
