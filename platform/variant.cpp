/*
 * Copies and constructs COM VARIANTs; VariantCopy is the deep copy that _variant_t's copy
 * constructor and assignment rely on.
 */
#include "platform/variant.h"

#include <utility>

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
  if (!dest || !src) return E_POINTER;
  // Copying onto itself would clear the source's string before duplicating it, so it returns at
  // once.
  if (dest == src) return S_OK;
  // The new value is built in a local first, so on allocation failure dest keeps its old contents;
  // dest is cleared only after that.
  VARIANT copy = *src;
  if (src->vt == VT_BSTR && src->bstrVal) {
    copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
    if (!copy.bstrVal) return E_OUTOFMEMORY;
  } else if (src->vt == VT_UNKNOWN && src->punkVal) {
    src->punkVal->AddRef();
  } else if (src->vt == VT_DISPATCH && src->pdispVal) {
    src->pdispVal->AddRef();
  }
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

_variant_t::_variant_t(const VARIANT& v) {
  if (FAILED(VariantCopy(this, &v))) _com_issue_error(E_OUTOFMEMORY);
}

_variant_t::_variant_t(short value) noexcept {
  vt = VT_I2;
  iVal = value;
}

_variant_t::_variant_t(bool value) noexcept {
  vt = VT_BOOL;
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(double value) noexcept {
  vt = VT_R8;
  dblVal = value;
}

_variant_t::_variant_t(const _bstr_t& text) {
  vt = VT_BSTR;
  bstrVal = text.copy();
  // A null _bstr_t becomes an empty string, so a VT_BSTR made here does not hold a null bstrVal.
  if (!bstrVal) bstrVal = SysAllocString(u"");
  if (!bstrVal) {
    vt = VT_EMPTY;
    _com_issue_error(E_OUTOFMEMORY);
  }
}

_variant_t::_variant_t(const char16_t* text) : _variant_t(_bstr_t(text)) {}
_variant_t::_variant_t(const char* text) : _variant_t(_bstr_t(text)) {}

_variant_t::_variant_t(IDispatch* dispatch, bool addRef) noexcept {
  vt = VT_DISPATCH;
  pdispVal = dispatch;
  // With addRef false the variant takes over the caller's reference instead of adding one.
  if (dispatch && addRef) dispatch->AddRef();
}

_variant_t& _variant_t::operator=(const _variant_t& other) {
  if (FAILED(VariantCopy(this, &other))) _com_issue_error(E_OUTOFMEMORY);
  return *this;
}

VARIANT _variant_t::Detach() noexcept {
  VARIANT out = *this;
  VariantInit(this);
  return out;
}
