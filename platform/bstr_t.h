#pragma once
// _bstr_t: a BSTR shared by reference count, built from UTF-16 or from narrow text in the
// ANSI code page, giving both forms back. Allocation failure raises _com_error(E_OUTOFMEMORY).
#include <string>
#include <string_view>

#include "platform/bstr.h"

class _bstr_t {
 public:
  _bstr_t() noexcept = default;
  _bstr_t(const _bstr_t& other) noexcept;
  _bstr_t(_bstr_t&& other) noexcept;
  _bstr_t(const char* narrow);       // through the ANSI code page; null gives an empty wrapper
  _bstr_t(const char16_t* wide);     // copied; null gives an empty wrapper
  _bstr_t(std::u16string_view wide);
  _bstr_t(BSTR text, bool copy);     // copy=false takes ownership
  ~_bstr_t();

  _bstr_t& operator=(const _bstr_t& other) noexcept;
  _bstr_t& operator=(_bstr_t&& other) noexcept;
  _bstr_t& operator+=(const _bstr_t& other);
  friend _bstr_t operator+(const _bstr_t& a, const _bstr_t& b);

  operator const char16_t*() const noexcept;  // null when empty, as the compiler's class
  operator char16_t*() const noexcept;
  operator const char*() const;  // narrow form in the ANSI code page, cached
  const char16_t* c_str() const noexcept;  // never null
  BSTR GetBSTR() const noexcept;
  BSTR copy() const;  // a new BSTR the caller frees
  void Attach(BSTR text);
  BSTR Detach();
  UINT length() const noexcept;
  std::u16string_view view() const noexcept { return {c_str(), length()}; }
  std::u16string str() const { return std::u16string(view()); }

  friend bool operator==(const _bstr_t& a, const _bstr_t& b) noexcept { return a.view() == b.view(); }
  friend bool operator<(const _bstr_t& a, const _bstr_t& b) noexcept { return a.view() < b.view(); }

 private:
  struct Data;
  explicit _bstr_t(Data* data) noexcept : data_(data) {}
  void Unshare();
  Data* data_ = nullptr;
};

// Narrow text of a UTF-16 string in the ANSI code page (unmappable characters become '?').
std::string ToAnsi(std::u16string_view wide);
// UTF-16 of narrow text in the ANSI code page.
std::u16string FromAnsi(std::string_view narrow);
