/*
 * Wraps a BSTR in a heap Data block that copies of a _bstr_t share and count; the last wrapper to
 * let go frees the BSTR and the cached narrow text. Every change that builds new text makes a
 * fresh Data and swaps it in through assignment, so other sharers keep the old text. The narrow
 * form is made on first request and cached in the shared block.
 */
#include "platform/bstr_t.h"

#include <atomic>
#include <new>
#include <utility>

#include "platform/codepage.h"
#include "platform/com_error.h"

struct _bstr_t::Data {
  BSTR wide = nullptr;
  mutable char* narrow = nullptr;
  // Starts at 1 for the creating wrapper; atomic so that copies in different threads can drop it.
  std::atomic<unsigned> refs{1};
  ~Data() {
    SysFreeString(wide);
    delete[] narrow;
  }
};

namespace {
BSTR AllocOrThrow(const char16_t* text, std::size_t length) {
  BSTR b = SysAllocStringLen(text, static_cast<UINT>(length));
  // SysAllocStringLen gives null both when memory runs out and when the length is too large;
  // either case raises E_OUTOFMEMORY.
  if (!b) _com_issue_error(E_OUTOFMEMORY);
  return b;
}
}  // namespace

std::string ToAnsi(std::u16string_view wide) {
  if (wide.empty()) return {};
  // The first call measures and the second converts into a string of that size; when the measure
  // gives 0 the result stays empty.
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                    nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::u16string FromAnsi(std::string_view narrow) {
  if (narrow.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
  std::u16string out(static_cast<std::size_t>(n), u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), out.data(), n);
  return out;
}

_bstr_t::_bstr_t(const _bstr_t& other) noexcept : data_(other.data_) {
  if (data_) data_->refs.fetch_add(1);
}

_bstr_t::_bstr_t(_bstr_t&& other) noexcept : data_(std::exchange(other.data_, nullptr)) {}

_bstr_t::_bstr_t(const char* narrow) {
  if (narrow) *this = _bstr_t(std::u16string_view(FromAnsi(narrow)));
}

_bstr_t::_bstr_t(const char16_t* wide) {
  if (!wide) return;
  *this = _bstr_t(std::u16string_view(wide));
}

// Even an empty view gets a Data with an allocated empty BSTR. If the Data cannot be made, the
// BSTR is freed before the error is raised.
_bstr_t::_bstr_t(std::u16string_view wide) {
  BSTR b = AllocOrThrow(wide.data(), wide.size());
  data_ = new (std::nothrow) Data;
  if (!data_) {
    SysFreeString(b);
    _com_issue_error(E_OUTOFMEMORY);
  }
  data_->wide = b;
}

_bstr_t::_bstr_t(BSTR text, bool copy) {
  // With copy false the BSTR is taken as it is and freed with the wrapper; null text with copy
  // true takes this path too, leaving a Data with no BSTR.
  if (copy && text) {
    *this = _bstr_t(std::u16string_view(text, SysStringLen(text)));
    return;
  }
  data_ = new (std::nothrow) Data;
  if (!data_) _com_issue_error(E_OUTOFMEMORY);
  data_->wide = text;
}

_bstr_t::~_bstr_t() {
  // fetch_sub returns the old count, so 1 means this wrapper was the last.
  if (data_ && data_->refs.fetch_sub(1) == 1) delete data_;
}

_bstr_t& _bstr_t::operator=(const _bstr_t& other) noexcept {
  // Copy and swap: tmp leaves with the old Data and releases it, which also makes self-assignment
  // harmless.
  _bstr_t tmp(other);
  std::swap(data_, tmp.data_);
  return *this;
}

_bstr_t& _bstr_t::operator=(_bstr_t&& other) noexcept {
  // The moved-from wrapper receives the old Data and releases it when it is destroyed.
  std::swap(data_, other.data_);
  return *this;
}

_bstr_t& _bstr_t::operator+=(const _bstr_t& other) {
  std::u16string joined(view());
  joined.append(other.view());
  *this = _bstr_t(std::u16string_view(joined));
  return *this;
}

_bstr_t operator+(const _bstr_t& a, const _bstr_t& b) {
  _bstr_t r(a);
  r += b;
  return r;
}

_bstr_t::operator const char16_t*() const noexcept { return data_ ? data_->wide : nullptr; }
_bstr_t::operator char16_t*() const noexcept { return data_ ? data_->wide : nullptr; }

_bstr_t::operator const char*() const {
  if (!data_) return nullptr;
  // Cached in the shared block: the first call on any sharer fills it, and the pointer lives as
  // long as that Data.
  if (!data_->narrow) {
    const std::string n = ToAnsi(view());
    char* buf = new (std::nothrow) char[n.size() + 1];
    if (!buf) _com_issue_error(E_OUTOFMEMORY);
    n.copy(buf, n.size());
    buf[n.size()] = '\0';
    data_->narrow = buf;
  }
  return data_->narrow;
}

const char16_t* _bstr_t::c_str() const noexcept { return data_ && data_->wide ? data_->wide : u""; }
BSTR _bstr_t::GetBSTR() const noexcept { return data_ ? data_->wide : nullptr; }

BSTR _bstr_t::copy() const {
  if (!data_ || !data_->wide) return nullptr;
  return AllocOrThrow(data_->wide, length());
}

void _bstr_t::Attach(BSTR text) { *this = _bstr_t(text, false); }

BSTR _bstr_t::Detach() {
  if (!data_) return nullptr;
  // Unsharing first stops other wrappers from losing the text; afterwards this wrapper is empty
  // and the caller owns the BSTR.
  Unshare();
  BSTR b = std::exchange(data_->wide, nullptr);
  *this = _bstr_t();
  return b;
}

void _bstr_t::Unshare() {
  // Another wrapper shares the Data, so this one moves to a fresh copy of the text.
  if (data_ && data_->refs.load() > 1) *this = _bstr_t(view());
}

UINT _bstr_t::length() const noexcept { return data_ ? SysStringLen(data_->wide) : 0; }
