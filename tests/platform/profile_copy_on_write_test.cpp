// A settings write on a nearly full copy-on-write disk that the platform does not know for one:
// every byte written needs new room, also over old bytes, so the write can fail part-way and
// putting the old bytes back fails for room as well. The disk is a model here, behind the write
// call this binary wraps (linked with --wrap): `room` free bytes, a write takes room for each byte
// it writes and stops short when there is none.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "machine_fixture.h"
#include "platform/windows.h"

namespace {

std::size_t room = 0;  // free bytes on the modelled disk
bool modelling = false;

}  // namespace

extern "C" {
ssize_t __real_pwrite(int fd, const void* bytes, size_t count, off_t at);

ssize_t __wrap_pwrite(int fd, const void* bytes, size_t count, off_t at) {
  if (!modelling) return __real_pwrite(fd, bytes, count, at);
  if (room == 0) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t n = __real_pwrite(fd, bytes, std::min(count, room), at);
  if (n > 0) room -= static_cast<std::size_t>(n);
  return n;
}
}

namespace {

const char16_t* kIni = u"C:\\Users\\Public\\Documents\\Pirelon.ini";

class CopyOnWriteTest : public MachineTest {
 protected:
  void TearDown() override {
    modelling = false;
    MachineTest::TearDown();
  }
  std::filesystem::path IniFile() const { return OnC("Users/Public/Documents/Pirelon.ini"); }
};

// A value one byte longer moves the long text behind it: the room for the one byte is there, not
// the room to write the text behind it again. Then a change of the same length. The old bytes
// cannot all be put back, but the file keeps its size and time, and the call says it failed.
TEST_F(CopyOnWriteTest, AWriteThatRunsOutOfRoomPartWayPutsBackTheSizeAndTime) {
  const std::string file = "[Pirelon]\r\nK=123\r\nBIG=" + std::string(20000, 'a') + "\r\nMYKEY=keep-this-value\r\n";
  const std::u16string sameLength(20000, u'b');
  const struct {
    const char* name;
    const char16_t *key, *value;
    std::size_t room;
  } cases[] = {
      {"one byte longer, room for a third of the bytes", u"K", u"1234", 7000},
      {"one byte longer, room for one byte", u"K", u"1234", 1},
      {"the same length, room for half", u"BIG", sameLength.c_str(), 10000},
      {"the same length, room for all but one byte", u"BIG", sameLength.c_str(), 19999},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(IniFile(), file);
    struct stat before {};
    ASSERT_EQ(stat(IniFile().c_str(), &before), 0);
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
    room = c.room;
    modelling = true;
    EXPECT_FALSE(WritePrivateProfileStringW(u"Pirelon", c.key, c.value, kIni));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    modelling = false;
    struct stat after {};
    ASSERT_EQ(stat(IniFile().c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    const std::string bytes = ReadBytes(IniFile());
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "-value\r\n") << "the file's end was cut";
  }
}

}  // namespace
