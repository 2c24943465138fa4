// The plug-in object as a COM object: interfaces, reference counts, the IDispatch operations
// it does not offer, and its construction values.
#include <gtest/gtest.h>

#include "machine_root.h"
#include "platform/winuser.h"
#include "plugin_handle.h"

namespace {

// One interface id, and whether QueryInterface is expected to accept it.
struct InterfaceCase {
  const char* name;
  IID iid;
  bool accepted;
};

void PrintTo(const InterfaceCase& c, std::ostream* os) { *os << c.name; }

class QueryInterfaceTest : public ::testing::TestWithParam<InterfaceCase> {};

TEST_P(QueryInterfaceTest, AcceptsExactlyItsThreeInterfaces) {
  PluginHandle plugin;
  // Preset to a non-null dummy so the rejection branch can show that QueryInterface clears the out
  // pointer.
  void* object = reinterpret_cast<void*>(0x1);
  const HRESULT hr = plugin->QueryInterface(GetParam().iid, &object);
  // Each accepted id yields the IVGAppPlugin pointer and adds a reference (1 to 2). The extra
  // reference is released so the handle's own Release still frees the object.
  if (GetParam().accepted) {
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(object, static_cast<VGCore::IVGAppPlugin*>(plugin.get()));
    EXPECT_EQ(plugin->refCount, 2u);
    plugin->Release();
  } else {
    EXPECT_EQ(hr, E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(plugin->refCount, 1u);
  }
}

// The last argument turns each case's name field into the instance's test name.
INSTANTIATE_TEST_SUITE_P(
    Interfaces, QueryInterfaceTest,
    ::testing::Values(InterfaceCase{"IUnknown", uuidof<IUnknown>(), true},
                      InterfaceCase{"IDispatch", uuidof<IDispatch>(), true},
                      InterfaceCase{"IVGAppPlugin", uuidof<VGCore::IVGAppPlugin>(), true},
                      InterfaceCase{"HostApplication", uuidof<HostApplication>(), false},
                      InterfaceCase{"NearlyIVGAppPlugin", MakeGuid("B0580005-9AA4-44FD-9547-4F91EB757AC5"), false},
                      InterfaceCase{"Null", GUID_NULL, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(PluginObject, CountsReferencesAndFreesAtZero) {
  PluginHandle plugin;
  EXPECT_EQ(plugin->AddRef(), 2u);
  EXPECT_EQ(plugin->Release(), 1u);
  // The last Release frees the object (the sanitizers see a leak or a double free otherwise).
  EXPECT_EQ(plugin.release()->Release(), 0u);
}

TEST(PluginObject, OffersNoTypeInformationAndNoNames) {
  PluginHandle plugin;
  // Each out parameter starts with a marker value (7, 0x1, 42) so the test can see that the
  // E_NOTIMPL methods leave it untouched.
  UINT count = 7;
  EXPECT_EQ(plugin->GetTypeInfoCount(&count), E_NOTIMPL);
  EXPECT_EQ(count, 7u);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x1);
  EXPECT_EQ(plugin->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(info, reinterpret_cast<ITypeInfo*>(0x1));
  char16_t name[] = u"DAD_AddMarkCircle";
  LPOLESTR names[] = {name};
  DISPID id = 42;
  EXPECT_EQ(plugin->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), E_NOTIMPL);
  EXPECT_EQ(id, 42);
  // Both notification methods do nothing but return S_OK.
  EXPECT_EQ(plugin->OnNotifyA(), S_OK);
  EXPECT_EQ(plugin->OnNotifyB(), S_OK);
}

TEST(PluginObject, StartsWithItsConstructionValues) {
  PluginHandle plugin;
  EXPECT_EQ(plugin->application, nullptr);
  EXPECT_EQ(plugin->eventCookie, 0);
  EXPECT_FALSE(plugin->commandsEnabled);
  EXPECT_STREQ(plugin->LANGUAGE, "EN");
  EXPECT_STREQ(plugin->markLayerName, "Mark Layer");
  EXPECT_STREQ(plugin->qrLabelPrefix, "QR:");
  EXPECT_STREQ(plugin->creaseLayerName, "Crease Layer");
  EXPECT_TRUE(plugin->ONLY_OUTSIDE);
  // Lengths are held in inches, as millimetres divided by 25.4: a 100 mm page segment, a 210 × 297
  // mm page, a 0.3 mm knife offset.
  EXPECT_DOUBLE_EQ(plugin->PAGE_SEG_LEN, 100 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->pageWidth, 210 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->pageHeight, 297 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->KNIFE_OFFSET, 0.3 / 25.4);
  EXPECT_DOUBLE_EQ(plugin->reconnectTolerance, 0.25 / 25.4);
  EXPECT_EQ(plugin->THRESHOLD, 240);
  EXPECT_EQ(plugin->TRACE_SMOOTHING, 25);
  EXPECT_TRUE(plugin->PS_HEADER);
  EXPECT_EQ(plugin->assistColor.magenta, 50);
  EXPECT_EQ(plugin->markColor.black, 100);
  EXPECT_FALSE(plugin->settingsLoaded);
}

TEST(PluginObject, BuiltInLengthsEqualTheSameLengthsReadFromTheFile) {
  // 5 mm must give 200 plotter units before the first load too; 5 * (1 / 25.4) gives 199.
  PluginHandle plugin;
  // Exact equality rather than DOUBLE_EQ: 5 / 25.4 multiplied by 1016 must truncate to exactly
  // 200.
  EXPECT_EQ(plugin->DIAMETER, 5 / 25.4);
  EXPECT_EQ(static_cast<int>(plugin->DIAMETER * 1016), 200);
  EXPECT_EQ(plugin->TOP_BLANK, 9 / 25.4);
  EXPECT_EQ(plugin->KNIFE_OFFSET, 0.3 / 25.4);
  EXPECT_EQ(plugin->CLOSE_OFFSET, 0.5 / 25.4);
}

TEST(AttachPlugin, CreatesOneObjectAndRegistersTheFileUpdateMessage) {
  MachineRoot machine;
  // Reset to 0 first so the comparison shows that this attach registered the message.
  g_fileUpdateMessage = 0;
  VGCore::IVGAppPlugin* out = nullptr;
  EXPECT_EQ(AttachPluginFor(VelmoraEdition(), &out), 0x100);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(static_cast<CVGAppPlugin*>(out)->refCount, 1u);
  EXPECT_EQ(g_fileUpdateMessage, RegisterWindowMessageW(u"TAVRO_FILE_UPDATE"));
  // Registered window messages lie in 0xC000 through 0xFFFF, above the fixed system messages.
  EXPECT_GE(g_fileUpdateMessage, 0xC000u);
  // Attach handed out a single reference, so this Release reaches 0 and frees the object.
  EXPECT_EQ(out->Release(), 0u);
}

}  // namespace
