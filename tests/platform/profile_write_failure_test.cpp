// Settings writes that the file system fails part-way: the call returns FALSE with the cause and
// the file keeps its old bytes, size and time.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "platform/windows.h"
#include "support/forked_child.h"

extern char** environ;

namespace {

const char16_t* kIni = u"C:\\Users\\Public\\Documents\\Pirelon.ini";
constexpr int kSkipped = 77;

#if defined(__x86_64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kAuditArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kAuditArch = 0;
#endif

// Makes every pwrite of this process fail with `error`; room is still taken and files still cut.
bool FailByteWrites(int error) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwrite64, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return kAuditArch != 0 && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// Runs a step in a child process; its result (0 to 255) is the step's.
int InChild(const std::function<int()>& step) {
  return ForkedChild([&step](const ForkedChild::Side&) { return step(); }).Finish();
}

// 1 for a write that went through, 2 for one that failed with `expected` as its cause, 3 else.
int WriteResult(const char16_t* section, const char16_t* key, const char16_t* value, DWORD expected) {
  if (WritePrivateProfileStringW(section, key, value, kIni)) return 1;
  return GetLastError() == expected ? 2 : 3;
}

struct FileState {
  bool exists;
  std::string bytes;
  ino_t inode;
  timespec modified;
};

class ProfileWriteFailureTest : public MachineTest {
 protected:
  std::filesystem::path IniFile() const { return OnC("Users/Public/Documents/Pirelon.ini"); }

  FileState State() const {
    struct stat st {};
    if (stat(IniFile().c_str(), &st) != 0) return {false, "", 0, {}};
    return {true, ReadBytes(IniFile()), st.st_ino, st.st_mtim};
  }
  static void ExpectSame(const FileState& after, const FileState& before) {
    ASSERT_EQ(after.exists, before.exists);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
  }
};

// The room a longer text needs is taken before the bytes are written; when the bytes' own write
// fails, the file is cut back to its old size and time. The cause is told as Windows tells it.
TEST_F(ProfileWriteFailureTest, AWriteWhoseBytesFailLeavesTheFileAsItWas) {
  if (kAuditArch == 0) GTEST_SKIP() << "no system call filter for this processor";
  const std::string file = "[Pirelon]\r\nK=123\r\nMYKEY=keep-this-value\r\n";
  const struct {
    const char* name;
    int error;
    bool exists;
    const char16_t *key, *value;
    std::optional<DWORD> cause;  // none: any
  } cases[] = {
      {"a longer value, an I/O error", EIO, true, u"K", u"123456789", std::nullopt},
      {"a new key, an I/O error", EIO, true, u"NEW", u"v", std::nullopt},
      {"a longer value, a full disk", ENOSPC, true, u"K", u"1234", ERROR_DISK_FULL},
      {"a value of the same length, a full disk", ENOSPC, true, u"K", u"321", ERROR_DISK_FULL},
      {"a longer value, an exhausted quota", EDQUOT, true, u"K", u"1234", ERROR_DISK_FULL},
      {"a value of the same length, an exhausted quota", EDQUOT, true, u"K", u"321", ERROR_DISK_FULL},
      {"a new file, a full disk", ENOSPC, false, u"K", u"1", ERROR_DISK_FULL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(IniFile());
    std::filesystem::create_directories(IniFile().parent_path());
    if (c.exists) WriteBytes(IniFile(), file);
    const FileState before = State();
    const int result = InChild([&] {
      if (!FailByteWrites(c.error)) return kSkipped;
      if (WritePrivateProfileStringW(u"Pirelon", c.key, c.value, kIni)) return 1;
      return !c.cause || GetLastError() == *c.cause ? 2 : 3;
    });
    if (result == kSkipped) GTEST_SKIP() << "system call filters are refused here";
    EXPECT_EQ(result, 2);
    ExpectSame(State(), before);
  }
}

std::u16string Value(const char16_t* key) {
  std::u16string value(65536, u'\0');
  value.resize(GetPrivateProfileStringW(u"Pirelon", key, u"", value.data(), static_cast<DWORD>(value.size()), kIni));
  return value;
}

// Runs a program with its arguments and waits for it; true when it ran and ended with 0.
bool RunProgram(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return started && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Fills the file system that holds `folder` to its last byte, in files named "fill...".
void Fill(const std::filesystem::path& folder) {
  const std::string chunk(1 << 20, 'x');
  std::size_t size = chunk.size();
  for (int n = 0; size >= 512; ++n) {
    const int fd = open((folder / ("fill" + std::to_string(n))).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return;
    while (size >= 512 && !(write(fd, chunk.data(), size) == static_cast<ssize_t>(size) && fsync(fd) == 0))
      size /= 2;  // smaller pieces take the last scraps
    close(fd);
  }
}

void RemoveFills(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().string().starts_with("fill")) std::filesystem::remove(entry.path());
}

// On a copy-on-write file system (btrfs) even bytes of the same length need new room, and so do
// the old bytes put back over a write that failed part-way. On such a disk filled up to a little
// room, a write either goes through whole or fails with the file as it was. Needs loop devices,
// mkfs.btrfs and mounts in a private namespace: skipped where those are refused.
TEST_F(ProfileWriteFailureTest, AWriteOnAFullCopyOnWriteDiskLeavesTheFileWhole) {
  const std::filesystem::path image = root_ / "btrfs.img", disk = root_ / "disk";
  std::filesystem::create_directories(disk);
  const std::string big(40000, 'a');
  const std::string file = "[Pirelon]\r\nK=123\r\nBIG=" + big + "\r\nMYKEY=keep-this-value\r\n";
  const std::u16string sameLength(big.size(), u'b'), longer(big.size() + 9000, u'c');
  const struct {
    const char* name;
    const char16_t *key, *value;
  } cases[] = {
      {"a long value of the same length", u"BIG", sameLength.c_str()},
      {"a longer value", u"BIG", longer.c_str()},
      {"a value one byte longer before a long text", u"K", u"1234"},
  };
  const int result = InChild([&] {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return kSkipped;
    const int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0 || ftruncate(fd, 120 << 20) != 0) return 3;
    close(fd);
    if (!RunProgram({"mkfs.btrfs", "-q", image.string()}) ||
        !RunProgram({"mount", "-o", "loop", image.string(), disk.string()}))
      return kSkipped;
    machine::SetRoot(disk);
    const std::filesystem::path ini = disk / "C/Users/Public/Documents/Pirelon.ini";
    std::filesystem::create_directories(ini.parent_path());
    int wrong = 0;
    for (const std::size_t room : {0, 8192, 16384, 32768, 131072}) {
      for (const auto& c : cases) {
        RemoveFills(disk);
        WriteBytes(ini, file);
        WriteBytes(disk / "room", std::string(room, 'r'));
        sync();
        Fill(disk);
        std::filesystem::remove(disk / "room");
        sync();
        struct stat before {};
        stat(ini.c_str(), &before);
        const int written = WriteResult(u"Pirelon", c.key, c.value, ERROR_DISK_FULL);
        WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
        struct stat after {};
        stat(ini.c_str(), &after);
        const std::string now = ReadBytes(ini);
        const bool whole = written == 2 ? now == file && after.st_size == before.st_size &&
                                              after.st_mtim.tv_sec == before.st_mtim.tv_sec &&
                                              after.st_mtim.tv_nsec == before.st_mtim.tv_nsec
                                        : written == 1 && Value(c.key) == c.value;
        if (!whole) {
          ++wrong;
          std::fprintf(stderr, "%s with %zu bytes free: result %d, %zu bytes\n", c.name, room, written, now.size());
        }
      }
    }
    umount(disk.c_str());
    return wrong == 0 ? 0 : 4;
  });
  if (result == kSkipped) GTEST_SKIP() << "no loop device, mount or mkfs.btrfs here";
  EXPECT_EQ(result, 0);
}

}  // namespace
