// Moving, replacing and deleting files, and the read-only rule that fopen_s, MoveFileExW and
// DeleteFileW share: a file without write bits is read-only, whoever runs the test.
#include <gtest/gtest.h>

#include <cstdio>

#include "machine_fixture.h"
#include "platform/crt_file.h"
#include "platform/winbase.h"
#include "platform/winerror.h"

namespace {

using MoveDeleteTest = MachineTest;

// Each case rebuilds Jobs from scratch and moves new.tmp onto job.plt. A failed move must leave
// the source and any old target unchanged.
TEST_F(MoveDeleteTest, MoveReplacesOnlyWhenAskedAndNeverAReadOnlyFileOrAFolder) {
  struct Case {
    const char* name;
    bool targetExists;
    bool targetReadOnly;
    bool targetFolder;
    DWORD flags;
    bool moved;
    DWORD error;
  };
  const Case cases[] = {
      {"new name", false, false, false, 0, true, 0},
      {"existing, no replace flag", true, false, false, 0, false, ERROR_ALREADY_EXISTS},
      {"existing, replaced", true, false, false, MOVEFILE_REPLACE_EXISTING, true, 0},
      {"read-only target", true, true, false, MOVEFILE_REPLACE_EXISTING, false, ERROR_ACCESS_DENIED},
      {"folder target", false, false, true, MOVEFILE_REPLACE_EXISTING, false, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(OnC("Jobs"));
    WriteBytes(OnC("Jobs/new.tmp"), "new");
    if (c.targetExists) WriteBytes(OnC("Jobs/job.plt"), "old");
    // A folder of that name counts as a target that cannot be replaced, whatever the flags.
    if (c.targetFolder) std::filesystem::create_directories(OnC("Jobs/job.plt"));
    if (c.targetReadOnly) MakeReadOnly(OnC("Jobs/job.plt"));
    // Clearing the error first keeps a stale code from passing the check.
    SetLastError(0);
    EXPECT_EQ(MoveFileExW(u"C:\\Jobs\\new.tmp", u"C:\\Jobs\\job.plt", c.flags) != FALSE, c.moved);
    if (c.moved) {
      EXPECT_EQ(ReadBytes(OnC("Jobs/job.plt")), "new");
      EXPECT_FALSE(std::filesystem::exists(OnC("Jobs/new.tmp")));
    } else {
      EXPECT_EQ(GetLastError(), c.error);
      EXPECT_EQ(ReadBytes(OnC("Jobs/new.tmp")), "new");
      if (c.targetExists) {
        EXPECT_EQ(ReadBytes(OnC("Jobs/job.plt")), "old");
      }
    }
    // Puts the write bits back so the next case's remove_all can empty Jobs.
    std::filesystem::permissions(OnC("Jobs"), std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
    // Replaces the read-only file's permissions with owner access so it can be removed.
    if (c.targetReadOnly) std::filesystem::permissions(OnC("Jobs/job.plt"), std::filesystem::perms::owner_all);
  }
}

TEST_F(MoveDeleteTest, MissingSourceAndPathsOutsideTheMachineFail) {
  EXPECT_FALSE(MoveFileExW(u"C:\\missing.tmp", u"C:\\job.plt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  WriteBytes(OnC("a.tmp"), "a");
  // A destination above the drive fails, and the source is left where it was.
  EXPECT_FALSE(MoveFileExW(u"C:\\a.tmp", u"C:\\..\\job.plt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(ReadBytes(OnC("a.tmp")), "a");
}

TEST_F(MoveDeleteTest, DeleteRemovesFilesButNotReadOnlyFilesOrFolders) {
  WriteBytes(OnC("a.tmp"), "a");
  EXPECT_TRUE(DeleteFileW(u"C:\\a.tmp"));
  EXPECT_FALSE(std::filesystem::exists(OnC("a.tmp")));
  // A second delete finds nothing and reports ERROR_FILE_NOT_FOUND.
  EXPECT_FALSE(DeleteFileW(u"C:\\a.tmp"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

  WriteBytes(OnC("locked.plt"), "x");
  MakeReadOnly(OnC("locked.plt"));
  EXPECT_FALSE(DeleteFileW(u"C:\\locked.plt"));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  std::filesystem::create_directories(OnC("Folder"));
  // DeleteFileW removes files only; the folder survives, as checked below.
  EXPECT_FALSE(DeleteFileW(u"C:\\Folder"));
  EXPECT_TRUE(std::filesystem::exists(OnC("locked.plt")));
  EXPECT_TRUE(std::filesystem::is_directory(OnC("Folder")));
}

TEST_F(MoveDeleteTest, FopenSOpensAReadOnlyFileForReadingOnly) {
  WriteBytes(OnC("locked.plt"), "old");
  MakeReadOnly(OnC("locked.plt"));
  // Every mode that could write is refused with EACCES, including create and append modes.
  for (const char* mode : {"w", "a", "r+", "w+", "wb"}) {
    SCOPED_TRACE(mode);
    std::FILE* f = reinterpret_cast<std::FILE*>(1);
    EXPECT_EQ(fopen_s(&f, "C:\\locked.plt", mode), EACCES);
    EXPECT_EQ(f, nullptr);
  }
  std::FILE* f = nullptr;
  ASSERT_EQ(fopen_s(&f, "C:\\locked.plt", "r"), 0);
  std::fclose(f);
  // The refused opens did not truncate the file.
  EXPECT_EQ(ReadBytes(OnC("locked.plt")), "old");
}

}  // namespace
