#pragma once
// VARIANT and a _variant_t-like owner of one.
#include "platform/bstr_t.h"
#include "platform/com_error.h"

using VARTYPE = USHORT;
enum : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R8 = 5,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_UNKNOWN = 13,
  VT_INT = 22,
  VT_UINT = 23,
  VT_BYREF = 0x4000,
};

struct tagVARIANT {
  VARTYPE vt = VT_EMPTY;
  WORD wReserved1 = 0, wReserved2 = 0, wReserved3 = 0;
  union {
    LONG lVal;
    INT intVal;
    UINT uintVal;
    SHORT iVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    VARIANT_BOOL* pboolVal;
    LONG* plVal;
    void* byref;
    LONGLONG llVal = 0;
  };
};

// Inline, as are the integer constructor and the destructor: a plug-in makes a variant for every
// index it reads a collection by.
inline void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->llVal = 0;
}
// Frees what the variant owns (BSTR, interface) and leaves it VT_EMPTY.
inline HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_POINTER;
  switch (v->vt) {
    case VT_BSTR: SysFreeString(v->bstrVal); break;
    case VT_UNKNOWN:
      if (v->punkVal) v->punkVal->Release();
      break;
    case VT_DISPATCH:
      if (v->pdispVal) v->pdispVal->Release();
      break;
    default: break;
  }
  VariantInit(v);
  return S_OK;
}
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);

class _variant_t : public tagVARIANT {
 public:
  _variant_t() noexcept = default;
  _variant_t(const VARIANT& v);
  _variant_t(const _variant_t& v) : _variant_t(static_cast<const VARIANT&>(v)) {}
  _variant_t(int value, VARTYPE type = VT_INT) noexcept {  // VT_INT or VT_I4
    vt = type == VT_I4 ? VT_I4 : VT_INT;
    intVal = value;
  }
  _variant_t(short value) noexcept;
  _variant_t(bool value) noexcept;
  _variant_t(double value) noexcept;
  _variant_t(const _bstr_t& text);
  _variant_t(const char16_t* text);
  _variant_t(const char* text);
  _variant_t(IDispatch* dispatch, bool addRef = true) noexcept;
  ~_variant_t() { VariantClear(this); }

  _variant_t& operator=(const _variant_t& other);
  void Clear() { VariantClear(this); }
  // Hands the content over to the caller, leaving this empty.
  VARIANT Detach() noexcept;
};
