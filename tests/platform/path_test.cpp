/*
 * Tests the string-only path helpers, which change or point into a caller's buffer, together with
 * the machine's two-way mapping between Windows paths and native paths under the test root. The
 * mapping resolves . and .., drive letters and the current folder. It refuses any path it cannot
 * place inside a drive folder of the root, and stores names as UTF-8.
 */
#include "machine_fixture.h"
#include "platform/windows.h"

namespace {
// The explicit zero gives the in-place function a terminated, writable buffer; returning c_str()
// keeps only the text before the first NUL, so a cut made by fn shows in the result.
std::u16string Apply(void (*fn)(LPWSTR), std::u16string path) {
  path.push_back(0);
  fn(path.data());
  return path.c_str();
}

// An extension is the text from the last dot after the last backslash, provided no space follows
// that dot: ".hidden" goes entirely, "a..b" keeps "a.", and a tab does not count as a space.
TEST(PathFunctions, RemoveExtensionTouchesOnlyTheLastComponent) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"C:\\Jobs\\sheet.pdf", u"C:\\Jobs\\sheet"},
      {u"C:\\Jobs\\sheet.v2.pdf", u"C:\\Jobs\\sheet.v2"},
      {u"a.b\\c", u"a.b\\c"},
      {u"C:\\a.b\\c", u"C:\\a.b\\c"},
      {u"C:\\Jobs\\sheet", u"C:\\Jobs\\sheet"},
      {u"C:\\Jobs\\.hidden", u"C:\\Jobs\\"},
      {u"name.", u"name"},
      {u"", u""},
      // A blank after the last dot: no extension.
      {u"job 1.5 final", u"job 1.5 final"},
      {u"C:\\Jobs\\job 1.5 final", u"C:\\Jobs\\job 1.5 final"},
      {u"a.b ", u"a.b "},
      {u"job 1.5 final.txt", u"job 1.5 final"},
      {u"a .b", u"a "},
      {u"a.b\tc", u"a"},  // only a space counts as a blank here
      {u"a..b", u"a."},
      // Only the backslash separates folders.
      {u"C:\\x/y.txt", u"C:\\x/y"},
      {u"C:\\dir.v/file", u"C:\\dir"},
      {u"\\\\server.x", u"\\\\server"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
    EXPECT_EQ(Apply(PathRemoveExtensionW, c.in), c.out);
  }
}

// The return value is FALSE only when nothing was removed. A bare root such as "C:\", "\" or "\\"
// stays as it is, and a trailing backslash is all that is removed from "C:\a\b\".
TEST(PathFunctions, RemoveFileSpecDropsTheLastComponent) {
  const struct {
    std::u16string in, out;
    BOOL removed;
  } cases[] = {
      {u"D:\\Tools\\Cutter.exe", u"D:\\Tools", TRUE},
      {u"C:\\Cutter.exe", u"C:\\", TRUE},
      {u"C:\\", u"C:\\", FALSE},
      {u"Cutter.exe", u"", TRUE},
      {u"\\Cutter.exe", u"\\", TRUE},
      {u"C:\\a\\b\\", u"C:\\a\\b", TRUE},
      {u"", u"", FALSE},
      // Server names keep their two leading backslashes.
      {u"\\\\server", u"\\\\", TRUE},
      {u"\\\\server\\share", u"\\\\server", TRUE},
      {u"\\\\server\\", u"\\\\server", TRUE},
      {u"\\\\", u"\\\\", FALSE},
      {u"\\", u"\\", FALSE},
      // A colon ends a name too; a slash does not.
      {u"C:a", u"C:", TRUE},
      {u"a:b", u"a:", TRUE},
      {u"\\\\?\\C:\\a.b", u"\\\\?\\C:\\", TRUE},
      {u"C:\\x/y.txt", u"C:\\", TRUE},
      {u"a/b/", u"", TRUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
    std::u16string buf = c.in;
    buf.push_back(0);
    EXPECT_EQ(PathRemoveFileSpecW(buf.data()), c.removed);
    EXPECT_EQ(std::u16string(buf.c_str()), c.out);
  }
}

// Only a backslash that has text after it counts, so "C:\a\" gives "a\"; after a drive colon the
// name starts right after the colon.
TEST(PathFunctions, FindFileNameGivesTheTextAfterTheLastBackslash) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"D:\\Tools\\Cutter.exe", u"Cutter.exe"},
      {u"Cutter.exe", u"Cutter.exe"},
      {u"C:\\a\\", u"a\\"},
      {u"C:name", u"name"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in.begin(), c.in.end()));
    const LPWSTR at = PathFindFileNameW(c.in.c_str());
    EXPECT_EQ(std::u16string(at), c.out);
    // The result points into the argument itself, not into a copy.
    EXPECT_GE(at, c.in.c_str());  // a pointer into the argument
  }
}

using MachinePaths = MachineTest;

// Accepted paths get an uppercase drive letter, take either slash, resolve . and .., and merge
// doubled separators. Climbing above the drive is refused, as are drive-relative and server paths,
// colons and characters not allowed in names, and a drive that is not a letter.
TEST_F(MachinePaths, WindowsPathsMapUnderTheRootAndBack) {
  const struct {
    std::u16string windows;
    std::string native;  // relative to the root; empty when refused
  } cases[] = {
      {u"C:\\Users\\Public\\Documents\\Pirelon.ini", "C/Users/Public/Documents/Pirelon.ini"},
      {u"c:\\a\\b.txt", "C/a/b.txt"},
      {u"C:/a/b.txt", "C/a/b.txt"},
      {u"D:\\Tools\\Cutter.exe", "D/Tools/Cutter.exe"},
      {u"C:\\a\\.\\b\\..\\c.txt", "C/a/c.txt"},
      {u"C:\\a\\\\b", "C/a/b"},
      {u"C:\\", "C"},
      {u"C:\\..\\x", ""},
      {u"C:\\a\\..\\..\\x", ""},
      {u"C:relative", ""},
      {u"\\\\server\\share\\x", ""},
      {u"C:\\a\\b:stream", ""},
      {u"C:\\a\\what?.txt", ""},
      {u"C:\\a\\q\"uote", ""},
      {u"1:\\a", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.windows.begin(), c.windows.end()));
    const auto native = machine::ToNative(c.windows);
    if (c.native.empty()) {
      EXPECT_FALSE(native.has_value());
    } else {
      ASSERT_TRUE(native.has_value());
      EXPECT_EQ(*native, root_ / c.native);
    }
  }
  // ToWindows reverses the mapping; it refuses anything not inside a drive folder, including files
  // lying directly in the root.
  EXPECT_EQ(machine::ToWindows(root_ / "C/Program Files/Plugins64"), u"C:\\Program Files\\Plugins64");
  EXPECT_EQ(machine::ToWindows(root_ / "C"), u"C:\\");
  EXPECT_EQ(machine::ToWindows(root_ / "C/x/../y.txt"), u"C:\\y.txt");
  EXPECT_FALSE(machine::ToWindows(root_.parent_path()).has_value());
  EXPECT_FALSE(machine::ToWindows(root_ / "registry.txt").has_value());
  EXPECT_FALSE(machine::ToWindows("/etc/passwd").has_value());
}

TEST_F(MachinePaths, NonAsciiNamesAreUtf8OnDisk) {
  // Each name component is stored on disk as UTF-8.
  EXPECT_EQ(machine::ToNative(u"C:\\切割层\\é.ini"), root_ / "C" / "\xE5\x88\x87\xE5\x89\xB2\xE5\xB1\x82" / "\xC3\xA9.ini");
  EXPECT_EQ(machine::ToWindows(root_ / "C" / "\xC3\xA9"), u"C:\\é");
  // An unpaired surrogate has no UTF-8 form, so the path is refused.
  EXPECT_FALSE(machine::ToNative(u"C:\\bad\xD800").has_value());  // an unpaired surrogate
}

// Relative paths count from the process's real current folder, which SetCurrentDirectoryW sets; a
// leading backslash means the root of that folder's drive.
TEST_F(MachinePaths, RelativePathsCountFromTheCurrentFolder) {
  std::filesystem::create_directories(OnC("Tools/bin"));
  ASSERT_TRUE(SetCurrentDirectoryW(u"C:\\Tools"));
  EXPECT_EQ(machine::ToNative(u"bin\\x.exe"), OnC("Tools/bin/x.exe"));
  EXPECT_EQ(machine::ToNative(u"..\\y"), OnC("y"));
  EXPECT_EQ(machine::ToNative(u"\\z"), OnC("z"));
  EXPECT_FALSE(machine::ToNative(u"..\\..\\y").has_value());
  // Once the current folder lies outside the root, no relative path can be mapped.
  std::filesystem::current_path("/");
  EXPECT_FALSE(machine::ToNative(u"x.txt").has_value());  // outside the machine
}
}  // namespace
