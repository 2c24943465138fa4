// The interface headers on their own: identifiers and the raising wrappers.
#include <gtest/gtest.h>

#include "host/host.h"

namespace {

struct IdentifierCase {
  IID actual;
  const char* expected;
};

// Compares each interface's identifier, as printed, with the expected text, and checks that the
// sub-path collection and a single sub-path have different identifiers.
TEST(HostInterfaces, IdentifiersAreTheHostsOwn) {
  const IdentifierCase cases[] = {
      {uuidof<HostApplication>(), "{B058000B-9AA4-44FD-9547-4F91EB757AC4}"},
      {uuidof<HostShape>(), "{B058005D-9AA4-44FD-9547-4F91EB757AC4}"},
      {uuidof<HostPdfSettings>(), "{A2524FFB-50C1-11D3-8EA3-0090271BECDD}"},
      {uuidof<HostControl>(), "{9CEE0008-42A0-5980-43A3-7AA71461482C}"},
      {uuidof<VGCore::IVGAppPlugin>(), "{B0580005-9AA4-44FD-9547-4F91EB757AC4}"},
  };
  for (const auto& c : cases) EXPECT_EQ(GuidToString(c.actual), c.expected);
  EXPECT_FALSE(uuidof<HostSubPaths>() == uuidof<HostSubPath>());
}

// A window whose one operation answers with a chosen status.
class FakeWindow : public HostWindow {
 public:
  explicit FakeWindow(HRESULT answer) : answer_(answer) {}
  // Refuses every interface and sets the out pointer to null, as COM requires of a failing
  // QueryInterface.
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count starts at 1 and is never used to delete anything, because these objects live on the
  // stack.
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override { return --count_; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  // RefreshWindow returns the status given at construction; the raising RefreshWindow wrapper
  // decides from it whether to throw.
  HRESULT raw_RefreshWindow() override { return answer_; }

 private:
  HRESULT answer_;
  ULONG count_ = 1;
};

TEST(HostInterfaces, WrapperRaisesTheFailingStatusAndPassesSuccess) {
  // S_FALSE is a success code, so the wrapper must not raise on it even though it is not S_OK.
  FakeWindow ok(S_FALSE);
  EXPECT_NO_THROW(ok.RefreshWindow());
  FakeWindow failing(E_ACCESSDENIED);
  try {
    failing.RefreshWindow();
    FAIL() << "no _com_error";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_ACCESSDENIED);
  }
}

TEST(HostInterfaces, NullInterfaceResultRaisesEPointerOnUse) {
  // A default-constructed smart pointer holds null; calling through it raises E_POINTER instead of
  // dereferencing.
  HostWindowPtr none;
  try {
    none->RefreshWindow();
    FAIL() << "no _com_error";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_POINTER);
  }
}

}  // namespace
