/*
 * Tests how the simulated machine's file calls act on real folders under the test root.
 * FindFirstFileW looks up one exact path and reports its type, name, size and read-only attribute.
 * CreateDirectoryW makes only a single level. Paths of MAX_PATH units or more are refused outright
 * rather than shortened. fopen_s takes a narrow Windows path and opens the mapped file, and every
 * failure case clears the FILE pointer.
 */
#include "machine_fixture.h"
#include "platform/windows.h"

namespace {
using FileTest = MachineTest;

TEST_F(FileTest, FindFirstFileTellsWhatExistsAtAPath) {
  WriteBytes(OnC("Users/Public/Documents/Pirelon.ini"), "[Pirelon]\n");
  std::filesystem::create_directories(OnC("Users/Public/Documents/Ostrivan"));
  const struct {
    const char16_t* path;
    bool found;
    bool folder;
    const char16_t* name;
  } cases[] = {
      {u"C:\\Users\\Public\\Documents\\Pirelon.ini", true, false, u"Pirelon.ini"},
      {u"C:\\Users\\Public\\Documents\\Ostrivan", true, true, u"Ostrivan"},
      {u"C:\\Users\\Public\\Documents\\Quenrix.ini", false, false, nullptr},
      {u"C:\\Users\\Public\\Documents\\Ostrivan\\", false, false, nullptr},
      {u"C:\\Users\\Public\\Documents\\*.ini", false, false, nullptr},
      {u"C:\\..\\..", false, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileW(c.path, &data);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.found);
    if (h == INVALID_HANDLE_VALUE) continue;
    EXPECT_EQ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, c.folder);
    EXPECT_EQ(std::u16string(data.cFileName), c.name);
    EXPECT_TRUE(FindClose(h));
    // Closing a handle that is already closed fails.
    EXPECT_FALSE(FindClose(h));
  }
  WIN32_FIND_DATAW data;
  const HANDLE h = FindFirstFileW(u"C:\\Users\\Public\\Documents\\Pirelon.ini", &data);
  // The ten bytes written above; a file written by the test keeps its write bits, so it is not
  // read-only.
  EXPECT_EQ(data.nFileSizeLow, 10u);
  EXPECT_EQ(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
  FindClose(h);
}

// Read-only comes from the missing write bits alone, even when the test runs with rights that
// could write anyway.
TEST_F(FileTest, FindFirstFileReportsAFileWithoutWriteBitsReadOnlyEvenForRoot) {
  const auto file = OnC("Users/Public/Documents/Pirelon.ini");
  WriteBytes(file, "[Pirelon]\n");
  MakeReadOnly(file);
  WIN32_FIND_DATAW data;
  const HANDLE h = FindFirstFileW(u"C:\\Users\\Public\\Documents\\Pirelon.ini", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_READONLY, 0u);
  FindClose(h);
}

TEST_F(FileTest, CreateDirectoryMakesOneLevel) {
  std::filesystem::create_directories(OnC("Users/Public/Documents"));
  EXPECT_TRUE(CreateDirectoryW(u"C:\\Users\\Public\\Documents\\Ostrivan", nullptr));
  EXPECT_TRUE(std::filesystem::is_directory(OnC("Users/Public/Documents/Ostrivan")));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\Users\\Public\\Documents\\Ostrivan", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The parent folder is missing and is not created for the child, so the call fails with
  // ERROR_PATH_NOT_FOUND.
  EXPECT_FALSE(CreateDirectoryW(u"C:\\Missing\\Child", nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(std::filesystem::exists(OnC("Missing")));
}

TEST_F(FileTest, PathsTooLongForMaxPathAreRefusedNotCut) {
  std::filesystem::create_directories(OnC("d"));
  const std::u16string base = u"C:\\d\\";
  // base is 5 units, so 254 x's make 259 units; the extra y makes 260, which leaves no room for
  // the terminator within MAX_PATH.
  const std::u16string fits = base + std::u16string(MAX_PATH - 1 - base.size(), u'x');  // 259 units
  const std::u16string tooLong = fits + u"y";                                           // 260 units
  EXPECT_FALSE(CreateDirectoryW(tooLong.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  // The 254-x prefix must not exist either, which proves the path was refused rather than cut to
  // fit.
  EXPECT_FALSE(std::filesystem::exists(OnC("d/" + std::string(MAX_PATH - 1 - base.size(), 'x'))));
  WIN32_FIND_DATAW data;
  EXPECT_EQ(FindFirstFileW(tooLong.c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  EXPECT_FALSE(SetCurrentDirectoryW(tooLong.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
  // 254 units of name is too long for Linux (255 bytes) only when multi-byte; this one is fine.
  EXPECT_TRUE(CreateDirectoryW((base + std::u16string(200, u'z')).c_str(), nullptr));
}
}  // namespace

namespace {
TEST_F(FileTest, FopenSOpensTheMappedFile) {
  std::filesystem::create_directories(OnC("Users/Public/Documents/Ostrivan"));
  std::FILE* f = nullptr;
  // The narrow path goes through the same mapping as the wide calls.
  ASSERT_EQ(fopen_s(&f, "C:\\Users\\Public\\Documents\\Ostrivan\\RORADIZ.plt", "w"), 0);
  std::fputs("IN;PA;PU;!PG;", f);
  std::fclose(f);
  EXPECT_EQ(ReadBytes(OnC("Users/Public/Documents/Ostrivan/RORADIZ.plt")), "IN;PA;PU;!PG;");
  const std::string tooLong = "C:\\" + std::string(MAX_PATH, 'a');
  const struct {
    const char* name;
    std::string path;
    errno_t error;
  } cases[] = {
      {"missing folder", "C:\\Missing\\x.plt", ENOENT},
      {"too long", tooLong, ENOENT},
      {"escaping", "C:\\..\\x.plt", ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A non-null sentinel proves that a failing fopen_s sets the pointer to null itself.
    f = reinterpret_cast<std::FILE*>(1);
    EXPECT_EQ(fopen_s(&f, c.path.c_str(), "w"), c.error);
    EXPECT_EQ(f, nullptr);
  }
  // A path climbing one level above C: must not write a file beside the drive folders in the root.
  EXPECT_FALSE(std::filesystem::exists(root_ / "x.plt"));
}
}  // namespace
