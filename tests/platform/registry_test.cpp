#include <cstring>

#include "machine_fixture.h"
#include "platform/windows.h"

namespace {
const char16_t* kKey = u"HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro";

class RegistryTest : public MachineTest {
 protected:
  // The companion-program read: 256 bytes of a zeroed buffer.
  LSTATUS ReadPath(std::u16string& out, DWORD& size, DWORD& type) {
    HKEY key = nullptr;
    LSTATUS s = RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Tavro\\Tavro", 0, KEY_READ, &key);
    if (s != ERROR_SUCCESS) return s;
    WCHAR buf[130];
    std::memset(buf, 0xAB, sizeof buf);  // the two units past 256 bytes show an overflow
    std::memset(buf, 0, 256);
    size = 256;
    s = RegQueryValueExW(key, u"path", nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
    EXPECT_EQ(buf[128], 0xABAB);
    EXPECT_EQ(buf[129], 0xABAB);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    if (s == ERROR_SUCCESS) {
      out.assign(buf, std::char_traits<char16_t>::length(buf));
      EXPECT_LT(out.size(), 128u);
    }
    return s;
  }
};

TEST_F(RegistryTest, StringValuesAreReadTerminatedWithinTheBuffer) {
  const struct {
    const char* name;
    std::u16string text;
    bool terminated;
    LSTATUS status;
    DWORD size;
  } cases[] = {
      {"terminated", u"D:\\Tools\\Cutter.exe", true, ERROR_SUCCESS, 40},
      {"without terminator", u"D:\\Tools\\Cutter.exe", false, ERROR_SUCCESS, 40},
      {"127 units fit with the terminator", std::u16string(127, u'x'), false, ERROR_SUCCESS, 256},
      {"128 units without terminator do not fit", std::u16string(128, u'x'), false, ERROR_MORE_DATA, 258},
      {"128 units with terminator do not fit", std::u16string(128, u'x'), true, ERROR_MORE_DATA, 258},
      {"empty", u"", true, ERROR_SUCCESS, 2},
      {"empty without terminator", u"", false, ERROR_SUCCESS, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(machine::SetRegistryString(kKey, u"path", c.text, c.terminated));
    std::u16string text;
    DWORD size = 0, type = 0;
    EXPECT_EQ(ReadPath(text, size, type), c.status);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(type, REG_SZ);
    if (c.status == ERROR_SUCCESS) {
      EXPECT_EQ(text, c.text);
    }
  }
}

TEST_F(RegistryTest, OddLengthStringDataIsPaddedAndTerminated) {
  ASSERT_TRUE(machine::SetRegistryValue(kKey, u"path", REG_SZ, {'a', 0, 'b'}));
  std::u16string text;
  DWORD size = 0, type = 0;
  EXPECT_EQ(ReadPath(text, size, type), ERROR_SUCCESS);
  EXPECT_EQ(text, u"a" + std::u16string(1, u'b'));
  EXPECT_EQ(size, 6u);
}

TEST_F(RegistryTest, MissingKeysAndValues) {
  std::u16string text;
  DWORD size = 0, type = 0;
  EXPECT_EQ(ReadPath(text, size, type), ERROR_FILE_NOT_FOUND);  // no key
  ASSERT_TRUE(machine::SetRegistryString(kKey, u"other", u"x"));
  EXPECT_EQ(ReadPath(text, size, type), ERROR_FILE_NOT_FOUND);  // no value
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"software\\TAVRO", 0, KEY_READ, &key), ERROR_SUCCESS);  // any case
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tavro\\Tavro", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Tav", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_TRUE(machine::DeleteRegistryKey(kKey));
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Tavro\\Tavro", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, SizeQueriesAndOtherTypes) {
  ASSERT_TRUE(machine::SetRegistryValue(kKey, u"count", REG_DWORD, {1, 2, 0, 0}));
  ASSERT_TRUE(machine::SetRegistryString(kKey, u"path", u"abc", false));
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Tavro\\Tavro", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"path", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);  // the terminator it will get counts
  DWORD value = 0;
  size = sizeof value;
  EXPECT_EQ(RegQueryValueExW(key, u"COUNT", nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 0x201u);
  BYTE one = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"count", nullptr, nullptr, &one, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, TheStoreIsAFileUnderTheRootSharedByEveryReader) {
  ASSERT_TRUE(machine::SetRegistryString(kKey, u"path", u"D:\\Tools\\Cutter.exe"));
  EXPECT_TRUE(std::filesystem::exists(root_ / "registry.txt"));
  // Another process of the machine edits the file: the next read sees it.
  std::string text = ReadBytes(root_ / "registry.txt");
  WriteBytes(root_ / "registry.txt", text + "garbage line\nV\tHKEY_CURRENT_USER\\X\tv\t1\tzz\n");
  std::u16string out;
  DWORD size = 0, type = 0;
  EXPECT_EQ(ReadPath(out, size, type), ERROR_SUCCESS);
  EXPECT_EQ(out, u"D:\\Tools\\Cutter.exe");
  EXPECT_FALSE(machine::SetRegistryString(kKey, u"bad\tname", u"x"));
}
}  // namespace
