/*
 * Tests the COM support layer: BSTR allocation and length, _bstr_t sharing and narrow conversion,
 * GUID text parsing, VARIANT ownership, smart-pointer reference counting, and _com_error carrying
 * error info. The Thing and ErrorInfo fixtures expose a public refs counter, so each AddRef and
 * Release the layer performs can be checked as an exact count. The error tests also fill and empty
 * the error-info slot through SetErrorInfo, and the slot is cleared before each block ends.
 */
#include <gtest/gtest.h>

#include "com_fixtures.h"

namespace {
TEST(Bstr, AllocLengthAndFree) {
  const struct {
    const char16_t* text;
    UINT length;
  } cases[] = {{u"Mark Layer", 10}, {u"", 0}, {u"切割层", 3}};
  for (const auto& c : cases) {
    BSTR b = SysAllocString(c.text);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), c.length);
    // The terminator sits just past the counted length.
    EXPECT_EQ(b[c.length], 0);
    SysFreeString(b);
  }
  // Null input is tolerated throughout: allocation returns null, the length is 0 and freeing does
  // nothing.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR embedded = SysAllocStringLen(u"a\0b", 3);  // the length counts, not the NUL
  EXPECT_EQ(SysStringLen(embedded), 3u);
  SysFreeString(embedded);
  // A null source still allocates the requested length, with the first unit zero.
  BSTR zeroed = SysAllocStringLen(nullptr, 4);
  EXPECT_EQ(SysStringLen(zeroed), 4u);
  EXPECT_EQ(zeroed[0], 0);
  SysFreeString(zeroed);
  // A length of 0xFFFFFFFF units cannot be allocated, so the call returns null.
  EXPECT_EQ(SysAllocStringLen(u"", 0xFFFFFFFFu), nullptr);  // too long to allocate
}

struct CodePageGuard {
  ~CodePageGuard() { SetAnsiCodePage(1252); }
};

TEST(BstrT, SharesOneStringAndGivesTheNarrowForm) {
  CodePageGuard guard;
  _bstr_t a("Cut Layer");
  _bstr_t b = a;
  // Copying a _bstr_t shares the same buffer instead of allocating a new one.
  EXPECT_EQ(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));  // shared, not copied
  EXPECT_EQ(a.length(), 9u);
  EXPECT_STREQ(static_cast<const char*>(b), "Cut Layer");
  b += _bstr_t(u" 2");
  // Appending to b gives b new text, so a shared buffer is never changed under another holder.
  EXPECT_EQ(a.view(), u"Cut Layer");  // the other holder keeps its text
  EXPECT_EQ(b.view(), u"Cut Layer 2");
  EXPECT_TRUE(a == _bstr_t(u"Cut Layer"));
  // Comparison is case-sensitive.
  EXPECT_FALSE(a == _bstr_t(u"cut layer"));

  ASSERT_TRUE(SetAnsiCodePage(936));
  _bstr_t cn("\xC7\xD0\xB8\xEE\xB2\xE3");
  EXPECT_EQ(cn.view(), u"切割层");
  EXPECT_STREQ(static_cast<const char*>(_bstr_t(u"压痕层")), "\xD1\xB9\xBA\xDB\xB2\xE3");
  SetAnsiCodePage(1252);
  // Under 1252 each of the three characters has no byte, so each becomes '?'.
  EXPECT_STREQ(static_cast<const char*>(_bstr_t(u"压痕层")), "???");

  _bstr_t empty;
  EXPECT_EQ(static_cast<const char16_t*>(empty), nullptr);
  // An empty _bstr_t casts to null pointers, but c_str still returns a readable empty string.
  EXPECT_EQ(empty.c_str()[0], 0);
  EXPECT_EQ(static_cast<const char*>(empty), nullptr);
  EXPECT_EQ(_bstr_t(static_cast<const char*>(nullptr)).length(), 0u);

  // With false the string is taken over rather than copied; Detach hands it back to the caller,
  // who frees it.
  _bstr_t owner(SysAllocString(u"taken"), false);
  BSTR detached = owner.Detach();
  EXPECT_EQ(std::u16string(detached), u"taken");
  SysFreeString(detached);
  // copy() returns a fresh allocation that the caller must free.
  BSTR copy = a.copy();
  EXPECT_NE(copy, a.GetBSTR());
  SysFreeString(copy);
}

TEST(Guid, ParsesGoodTextAndRefusesBad) {
  const auto plugin = ParseGuid("{B0580005-9AA4-44FD-9547-4F91EB757AC4}");
  ASSERT_TRUE(plugin);
  EXPECT_EQ(plugin->Data1, 0xB0580005u);
  EXPECT_EQ(plugin->Data2, 0x9AA4);
  EXPECT_EQ(plugin->Data3, 0x44FD);
  EXPECT_EQ(plugin->Data4[0], 0x95);
  EXPECT_EQ(plugin->Data4[7], 0xC4);
  // Braces are optional and hex digits are read case-insensitively.
  EXPECT_EQ(ParseGuid("b0580005-9aa4-44fd-9547-4f91eb757ac4"), plugin);
  EXPECT_EQ(GuidToString(*plugin), "{B0580005-9AA4-44FD-9547-4F91EB757AC4}");
  // Rejected forms: an empty string, braces on only one side, a short or long last group, a wrong
  // separator, a non-hex digit, and the wrong kind of bracket.
  const char* bad[] = {
      "",
      "{B0580005-9AA4-44FD-9547-4F91EB757AC4",
      "B0580005-9AA4-44FD-9547-4F91EB757AC4}",
      "{B0580005-9AA4-44FD-9547-4F91EB757AC}",
      "B0580005-9AA4-44FD-9547-4F91EB757AC",
      "B0580005-9AA4-44FD-9547-4F91EB757AC44",
      "B0580005x9AA4-44FD-9547-4F91EB757AC4",
      "G0580005-9AA4-44FD-9547-4F91EB757AC4",
      "B0580005-9AA4-44FD-9547-4F91EB757AG4",
      "(B0580005-9AA4-44FD-9547-4F91EB757AC4)",
  };
  for (const char* text : bad) EXPECT_FALSE(ParseGuid(text).has_value()) << text;
  EXPECT_NE(IThing::iid, IOther::iid);
  EXPECT_EQ(uuidof<IThing>(), *ParseGuid("B058005D-9AA4-44FD-9547-4F91EB757AC4"));
  EXPECT_FALSE(IUnknown::iid == GUID_NULL);
}

TEST(Variant, ClearFreesAndCopyDuplicates) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"Mark Layer");
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
  // VariantCopy duplicates the BSTR, so clearing the source leaves the copy valid.
  EXPECT_NE(copy.bstrVal, v.bstrVal);
  EXPECT_EQ(std::u16string(copy.bstrVal), u"Mark Layer");
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(std::u16string(copy.bstrVal), u"Mark Layer");  // the copy owns its own text
  VariantClear(&copy);

  Thing thing;
  // The test's own reference keeps refs at 1 or more, so the counts below include it.
  thing.AddRef();
  {
    // A _variant_t built from a null interface holds nothing and adds no reference.
    _variant_t held(static_cast<IDispatch*>(nullptr));
    VARIANT u;
    VariantInit(&u);
    u.vt = VT_UNKNOWN;
    u.punkVal = static_cast<IThing*>(&thing);
    thing.AddRef();
    // Starting from refs 2 (the test's and u's), the copy adds one to make 3; clearing u drops it
    // to 2, and leaving the scope releases second's reference, back to 1.
    _variant_t second(u);
    EXPECT_EQ(thing.refs, 3u);
    VariantClear(&u);
    EXPECT_EQ(thing.refs, 2u);
  }
  EXPECT_EQ(thing.refs, 1u);

  _variant_t index(3);
  // An int argument becomes VT_INT unless a type is given.
  EXPECT_EQ(index.vt, VT_INT);
  EXPECT_EQ(_variant_t(3, VT_I4).vt, VT_I4);
  _variant_t flag(true);
  EXPECT_EQ(flag.boolVal, VARIANT_TRUE);
  _variant_t name("Cut Layer");
  _variant_t other;
  other = name;
  EXPECT_NE(other.bstrVal, name.bstrVal);
  EXPECT_EQ(std::u16string(other.bstrVal), u"Cut Layer");
  // Detach moves the contents out and leaves name empty, so taken must be cleared by the caller.
  VARIANT taken = name.Detach();
  EXPECT_EQ(name.vt, VT_EMPTY);
  VariantClear(&taken);
  EXPECT_EQ(VariantClear(nullptr), E_POINTER);
}

TEST(ComPtr, NullArrowRaisesEPointer) {
  IThingPtr empty;
  int out = 0;
  try {
    // operator-> on a null pointer throws _com_error(E_POINTER) instead of dereferencing it.
    empty->Poke(&out);
    FAIL() << "no _com_error";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
  }
}

TEST(ComPtr, ReferencesBalanceAndQueryInterfaceConstructs) {
  Thing thing;
  {
    // Thing starts at refs 0, so the smart pointer's AddRef makes 1.
    IThingPtr a(&thing);
    EXPECT_EQ(thing.refs, 1u);
    {
      IThingPtr b = a;
      IThingPtr c;
      c = b;
      EXPECT_EQ(thing.refs, 3u);
      // A move transfers b's reference, so the count stays at 3.
      IThingPtr moved(std::move(b));
      EXPECT_EQ(thing.refs, 3u);
    }
    // b, c and moved were released as they left scope.
    EXPECT_EQ(thing.refs, 1u);
    IUnknownPtr unknown(a);  // through QueryInterface
    EXPECT_EQ(thing.refs, 2u);
    IThingPtr back(unknown.GetInterfacePtr());
    EXPECT_EQ(back.GetInterfacePtr(), a.GetInterfacePtr());
    EXPECT_EQ(thing.refs, 3u);
    // The failed QueryInterface leaves the pointer null and adds no reference.
    IOtherPtr none(a);  // the object lacks it
    EXPECT_FALSE(none);
    EXPECT_EQ(thing.refs, 3u);
    int out = 0;
    EXPECT_EQ(back->Poke(&out), S_OK);
    EXPECT_EQ(out, 7);
    IThing* raw = nullptr;
    // CopyTo AddRefs for the out pointer, so it must be released.
    a.CopyTo(&raw);
    EXPECT_EQ(thing.refs, 4u);
    raw->Release();
    IThingPtr slot;
    // QueryInterface writes straight into the smart pointer's storage and adds one reference,
    // which slot later releases; the 4 are a, unknown, back and slot, all released at scope end to
    // reach 0.
    EXPECT_EQ(thing.QueryInterface(IThing::iid, reinterpret_cast<void**>(&slot)), S_OK);
    EXPECT_EQ(thing.refs, 4u);
  }
  EXPECT_EQ(thing.refs, 0u);
}

TEST(ComError, CarriesTheErrorInfoWhenTheSourceSupportsIt) {
  const HRESULT failed = static_cast<HRESULT>(0x80040201u);
  ErrorInfo info(u"Layer is locked");
  {
    Thing thing(true);
    thing.AddRef();
    SetErrorInfo(0, &info);
    try {
      // Because the source supports error info for IThing, the slot's info is taken into the error
      // and supplies its description.
      CheckHResult(failed, static_cast<IThing*>(&thing));
      FAIL() << "no _com_error";
    } catch (const _com_error& e) {
      EXPECT_EQ(e.Error(), failed);
      EXPECT_EQ(std::u16string(e.Description()), u"Layer is locked");
      IErrorInfo* carried = e.ErrorInfo();
      EXPECT_EQ(carried, &info);
      // ErrorInfo() returns an added reference that the caller must release.
      carried->Release();
      _com_error copy = e;
      EXPECT_EQ(std::u16string(copy.Description()), u"Layer is locked");
    }
    // The error and its copy were destroyed at the end of the catch block, and the slot no longer
    // holds the info.
    EXPECT_EQ(info.refs, 0u);  // the slot was emptied and every holder released
    // The reference that CheckHResult takes while checking error support is returned; only the
    // test's own reference remains.
    EXPECT_EQ(thing.refs, 1u);
  }
  {
    Thing plain(false);  // no ISupportErrorInfo: the slot's info is not taken
    SetErrorInfo(0, &info);
    try {
      _com_issue_errorex(failed, static_cast<IThing*>(&plain), IThing::iid);
    } catch (const _com_error& e) {
      EXPECT_EQ(e.ErrorInfo(), nullptr);
      EXPECT_EQ(std::u16string(e.Description()), u"");
    }
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(info.refs, 0u);
  }
  {
    Thing thing(true);  // supports it, but not for this interface
    SetErrorInfo(0, &info);
    try {
      // InterfaceSupportsErrorInfo answers S_FALSE for IOther, so the info is left in the slot.
      _com_issue_errorex(failed, static_cast<IThing*>(&thing), IOther::iid);
    } catch (const _com_error& e) {
      EXPECT_EQ(e.ErrorInfo(), nullptr);
    }
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(info.refs, 0u);
  }
  // S_FALSE is a success code and does not throw.
  EXPECT_NO_THROW(CheckHResult(S_FALSE));
  EXPECT_THROW(CheckHResult(E_FAIL), _com_error);
}
}  // namespace
