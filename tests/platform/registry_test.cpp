#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "machine_fixture.h"
#include "platform/locked_file.h"
#include "platform/utf8.h"
#include "platform/windows.h"
#include "support/file_size_limit.h"
#include "support/forked_child.h"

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
  // A string value of the companion's key; null when the key or the value is not there.
  static std::optional<std::u16string> ReadValue(const std::u16string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Tavro\\Tavro", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return std::nullopt;
    WCHAR buf[128] = {};
    DWORD size = sizeof buf - sizeof(WCHAR);
    const LSTATUS s = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &size);
    RegCloseKey(key);
    if (s != ERROR_SUCCESS) return std::nullopt;
    return std::u16string(buf);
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

// ---------------------------------------------------------------------------------------------
// Several programs changing and reading the store at once

// The value a program sets as its n-th: a name and a text of its own.
std::u16string ValueName(int program, int n) {
  return u"p" + Utf8ToUtf16(std::to_string(program)) + u"v" + Utf8ToUtf16(std::to_string(n));
}
std::u16string ValueText(int program, int n) { return u"C:\\Tools\\" + ValueName(program, n) + u".exe"; }

// Programs that each set `values` values of their own, one after another, once the test lets
// them go; each ends with 0 when every change was taken.
std::vector<std::unique_ptr<ForkedChild>> StartWriters(int programs, int values) {
  std::vector<std::unique_ptr<ForkedChild>> writers;
  for (int p = 0; p < programs; ++p) {
    writers.push_back(std::make_unique<ForkedChild>([p, values](const ForkedChild::Side& side) {
      if (side.Await() != 'g') return 2;
      for (int n = 0; n < values; ++n)
        if (!machine::SetRegistryString(kKey, ValueName(p, n), ValueText(p, n))) return 1;
      return 0;
    }));
  }
  for (const auto& writer : writers) writer->Send('g');
  return writers;
}

TEST_F(RegistryTest, ChangesAtOnceFromSeveralProgramsKeepEveryValue) {
  machine::SetFileWaitLimit(std::chrono::minutes(2));  // how long each waits is not the question here
  constexpr int kPrograms = 4, kValues = 25;
  auto writers = StartWriters(kPrograms, kValues);
  for (const auto& writer : writers) EXPECT_EQ(writer->Finish(), 0);
  std::vector<std::u16string> lost;
  for (int p = 0; p < kPrograms; ++p)
    for (int n = 0; n < kValues; ++n)
      if (ReadValue(ValueName(p, n)) != ValueText(p, n)) lost.push_back(ValueName(p, n));
  EXPECT_EQ(lost, std::vector<std::u16string>{});
}

// A reader never finds the store missing, empty or cut short while others change it: the
// companion's path set before is always there, and so is every value it has once found.
TEST_F(RegistryTest, AReaderWhileOthersChangeTheStoreNeverFindsAValueGone) {
  machine::SetFileWaitLimit(std::chrono::minutes(2));
  ASSERT_TRUE(machine::SetRegistryString(kKey, u"path", u"D:\\Tools\\Cutter.exe"));
  constexpr int kPrograms = 3, kValues = 20;
  auto writers = StartWriters(kPrograms, kValues);
  int seen[kPrograms] = {};  // the values of each program found so far
  int pathGone = 0;
  std::vector<std::u16string> gone;
  const auto allEnded = [&writers] {
    bool ended = true;
    for (const auto& writer : writers) ended = writer->Ended() && ended;
    return ended;
  };
  for (bool last = false; !last;) {
    last = allEnded();  // one more round once they have all ended
    if (ReadValue(u"path") != u"D:\\Tools\\Cutter.exe") ++pathGone;
    for (int p = 0; p < kPrograms; ++p) {
      for (int n = 0; n < seen[p]; ++n)
        if (ReadValue(ValueName(p, n)) != ValueText(p, n)) gone.push_back(ValueName(p, n));
      while (seen[p] < kValues && ReadValue(ValueName(p, seen[p])) == ValueText(p, seen[p])) ++seen[p];
    }
  }
  for (const auto& writer : writers) EXPECT_EQ(writer->Finish(), 0);
  EXPECT_EQ(pathGone, 0);
  EXPECT_EQ(gone, std::vector<std::u16string>{});
  for (int p = 0; p < kPrograms; ++p) EXPECT_EQ(seen[p], kValues) << "program " << p;
}

// Another program's change holds the store: a change that cannot have it within the machine's
// wait limit is refused and leaves the store as it was, which readers still read.
TEST_F(RegistryTest, AChangeThatCannotHaveTheStoreInTimeIsRefused) {
  ASSERT_TRUE(machine::SetRegistryString(kKey, u"path", u"D:\\Tools\\Cutter.exe"));
  const std::string before = ReadBytes(root_ / "registry.txt");
  {
    const LockedFile held(root_ / "registry.txt", LockedFile::Access::Write, false);
    ASSERT_TRUE(held.ok());
    machine::SetFileWaitLimit(std::chrono::milliseconds(50));
    EXPECT_FALSE(machine::SetRegistryString(kKey, u"other", u"x"));
    EXPECT_FALSE(machine::DeleteRegistryKey(kKey));
    EXPECT_EQ(ReadBytes(root_ / "registry.txt"), before);
    EXPECT_EQ(ReadValue(u"path"), u"D:\\Tools\\Cutter.exe");
  }
  EXPECT_TRUE(machine::SetRegistryString(kKey, u"other", u"x"));
  EXPECT_EQ(ReadValue(u"other"), u"x");
  EXPECT_EQ(ReadValue(u"path"), u"D:\\Tools\\Cutter.exe");
}

// On a full disk (here under a file-size limit) the changed store cannot be written: the old
// one stays, byte for byte, and nothing is left beside it.
TEST_F(RegistryTest, AStoreThatCannotBeWrittenStaysAsItWas) {
  ASSERT_TRUE(machine::SetRegistryString(kKey, u"path", u"D:\\Tools\\Cutter.exe"));
  const std::string before = ReadBytes(root_ / "registry.txt");
  EXPECT_EQ(ResultUnderFileSizeLimit(before.size(),
                                     [] {
                                       std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead
                                       const std::u16string longer = u"D:\\Tools\\" + std::u16string(100, u'x');
                                       return machine::SetRegistryString(kKey, u"path", longer) ? 1 : 0;
                                     }),
            0);
  EXPECT_EQ(ReadBytes(root_ / "registry.txt"), before);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"C", "registry.txt"}));
}
}  // namespace
