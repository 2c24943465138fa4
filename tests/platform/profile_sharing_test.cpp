// One settings file used by several programs and threads at once: no call's read, change and
// write is interleaved with another's, so no key is lost, no line torn and no call sees another's
// write half done.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "machine_fixture.h"
#include "platform/locked_file.h"
#include "platform/windows.h"
#include "support/forked_child.h"

namespace {

const char16_t* kIni = u"C:\\Users\\Public\\Documents\\Pirelon.ini";

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class ProfileSharingTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    std::filesystem::create_directories(IniFile().parent_path());
    // The wait is not fair: on a loaded machine a crowd of writers may keep one waiting for long.
    machine::SetFileWaitLimit(std::chrono::minutes(2));
  }
  std::filesystem::path IniFile() const { return OnC("Users/Public/Documents/Pirelon.ini"); }

  static std::u16string Read(const char16_t* section, const char16_t* key) {
    WCHAR buffer[64] = {};
    GetPrivateProfileStringW(section, key, u"(none)", buffer, 64, kIni);
    return buffer;
  }

  // How many of this process's descriptors are open on the settings file: a call that has
  // opened it and waits for its turn holds one.
  int OpenOnIni() const {
    struct stat ini {};
    if (stat(IniFile().c_str(), &ini) != 0) return 0;
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    while (const dirent* entry = fds ? readdir(fds) : nullptr) {
      struct stat st {};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      if (stat(link.c_str(), &st) == 0 && st.st_dev == ini.st_dev && st.st_ino == ini.st_ino) ++count;
    }
    if (fds) closedir(fds);
    return count;
  }

  // Makes each call on a thread of its own; once all of them have the file open (waiting for
  // its holder) or are done, tells the holder to go on, and returns when they are done.
  void CallWhileHeld(const std::vector<std::function<void()>>& calls, const ForkedChild& holder) const {
    const int count = static_cast<int>(calls.size());
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (const auto& call : calls) {
      threads.emplace_back([&call, &finished] {
        call();
        ++finished;
      });
    }
    while (OpenOnIni() < count && finished.load() < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    holder.Send('g');
    for (std::thread& thread : threads) thread.join();
  }
};

struct Crowd {
  const char* name;
  int processes, threads, writes;
};

// Every writer sets its own key to 1, 2, ... (so the line grows and the file moves behind it)
// and reads its own value back after each write. Once all are done, each reads every key: a
// kept copy of the file must be what the file holds.
TEST_F(ProfileSharingTest, KeysSetAtOnceByProcessesAndThreadsAreAllKept) {
  const Crowd crowds[] = {
      {"two processes", 2, 1, 200},
      {"four processes", 4, 1, 200},
      {"four threads of one process", 1, 4, 200},
      {"three processes of two threads", 3, 2, 120},
  };
  for (const Crowd& crowd : crowds) {
    SCOPED_TRACE(crowd.name);
    std::filesystem::remove(IniFile());
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
    const int writers = crowd.processes * crowd.threads;
    const auto keyOf = [](int writer) { return Wide("K" + std::to_string(writer)); };
    std::vector<std::unique_ptr<ForkedChild>> children;
    for (int p = 0; p < crowd.processes; ++p) {
      children.push_back(std::make_unique<ForkedChild>([&, p](const ForkedChild::Side& side) {
        side.Await();
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < crowd.threads; ++t) {
          threads.emplace_back([&, t] {
            const std::u16string key = keyOf(p * crowd.threads + t);
            for (int i = 1; i <= crowd.writes; ++i) {
              const std::u16string value = Wide(std::to_string(i));
              if (!WritePrivateProfileStringW(u"S", key.c_str(), value.c_str(), kIni) ||
                  Read(u"S", key.c_str()) != value)
                ++wrong;
            }
          });
        }
        for (std::thread& thread : threads) thread.join();
        side.Tell("d");
        side.Await();
        for (int w = 0; w < writers; ++w)
          if (Read(u"S", keyOf(w).c_str()) != Wide(std::to_string(crowd.writes))) ++wrong;
        return std::min(wrong.load(), 100);
      }));
    }
    for (const auto& child : children) child->Send('g');
    for (const auto& child : children) ASSERT_EQ(child->Receive(1), "d");
    for (const auto& child : children) child->Send('c');
    for (const auto& child : children) EXPECT_EQ(child->Finish(), 0) << "a writer saw a value it did not expect";

    WritePrivateProfileStringW(nullptr, nullptr, nullptr, nullptr);
    for (int w = 0; w < writers; ++w) EXPECT_EQ(Read(u"S", keyOf(w).c_str()), Wide(std::to_string(crowd.writes)));
    const std::string bytes = ReadBytes(IniFile());
    static const std::regex wellFormed("(\\[S\\]|K[0-9]+=[0-9]+)");
    std::size_t lines = 0;
    for (std::size_t at = 0; at < bytes.size(); ++lines) {
      const std::size_t end = bytes.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << "the file ends inside a line";
      const std::string line = bytes.substr(at, end - at);
      EXPECT_TRUE(std::regex_match(line, wellFormed)) << "a torn line: " << line;
      at = end + 2;
    }
    EXPECT_EQ(lines, static_cast<std::size_t>(writers + 1));
  }
}

// On a fresh machine several programs write their first key at the same moment.
TEST_F(ProfileSharingTest, FirstWritesToAMissingFileAllSucceed) {
  constexpr int kWriters = 4;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove(IniFile());
    std::vector<std::unique_ptr<ForkedChild>> children;
    for (int w = 0; w < kWriters; ++w) {
      children.push_back(std::make_unique<ForkedChild>([w](const ForkedChild::Side& side) {
        side.Await();
        const std::u16string key = Wide("K" + std::to_string(w));
        return WritePrivateProfileStringW(u"S", key.c_str(), u"1", kIni) ? 0 : static_cast<int>(GetLastError() & 0x7F);
      }));
    }
    for (const auto& child : children) child->Send('g');
    for (const auto& child : children) EXPECT_EQ(child->Finish(), 0) << "a first write failed";
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(Read(u"S", Wide("K" + std::to_string(w)).c_str()), u"1");
  }
}

// Another program holds the file in the middle of its change (half a line written): a read and
// a write made meanwhile wait for it, and see and keep the whole of it.
TEST_F(ProfileSharingTest, ACallWaitsForAnotherProgramsChangeAndSeesItWhole) {
  WriteBytes(IniFile(), "[S]\r\nK=0\r\n");
  ForkedChild holder([this](const ForkedChild::Side& side) {
    LockedFile file(IniFile(), LockedFile::Access::Write, false);
    const std::string half = "[S]\r\nK=1", rest = "23\r\n";
    if (!file.ok() || ftruncate(file.fd(), 0) != 0 || pwrite(file.fd(), half.data(), half.size(), 0) < 0) return 1;
    side.Tell("h");
    side.Await();
    return pwrite(file.fd(), rest.data(), rest.size(), static_cast<off_t>(half.size())) < 0 ? 1 : 0;
  });
  ASSERT_EQ(holder.Receive(1), "h");
  std::u16string read;
  BOOL wrote = FALSE;
  CallWhileHeld({[&] { read = Read(u"S", u"K"); }, [&] { wrote = WritePrivateProfileStringW(u"S", u"L", u"2", kIni); }},
                holder);
  EXPECT_EQ(holder.Finish(), 0);
  EXPECT_EQ(read, u"123");
  EXPECT_TRUE(wrote);
  EXPECT_EQ(ReadBytes(IniFile()), "[S]\r\nK=123\r\nL=2\r\n");
}

// The settings editor saves by renaming a new file over the old one. A write that waited for it
// changes the new file, as it is.
TEST_F(ProfileSharingTest, AFileReplacedWhileAWriteWaitsIsTheFileWritten) {
  WriteBytes(IniFile(), "[Pirelon]\r\nQRCODE=7\r\n");
  ForkedChild editor([this](const ForkedChild::Side& side) {
    const LockedFile file(IniFile(), LockedFile::Access::Write, false);
    if (!file.ok()) return 1;
    side.Tell("h");
    side.Await();
    const std::filesystem::path saved = IniFile().string() + ".new";
    WriteBytes(saved, "[Pirelon]\r\nLANGUAGE=DE\r\nQRCODE=7\r\n");
    return std::rename(saved.c_str(), IniFile().c_str()) == 0 ? 0 : 1;
  });
  ASSERT_EQ(editor.Receive(1), "h");
  BOOL wrote = FALSE;
  CallWhileHeld({[&] { wrote = WritePrivateProfileStringW(u"Pirelon", u"QRCODE", u"42", kIni); }}, editor);
  EXPECT_EQ(editor.Finish(), 0);
  EXPECT_TRUE(wrote);
  EXPECT_EQ(ReadBytes(IniFile()), "[Pirelon]\r\nLANGUAGE=DE\r\nQRCODE=42\r\n");
  EXPECT_EQ(Read(u"Pirelon", u"QRCODE"), u"42");
}

// A file held past the wait limit fails the call with the cause and changes nothing; the hold
// ends with its holder, even one that never lets go.
TEST_F(ProfileSharingTest, AFileHeldPastTheLimitFailsTheCallUntilItsHolderEnds) {
  const std::string before = "[S]\r\nK=1\r\n";
  WriteBytes(IniFile(), before);
  machine::SetFileWaitLimit(std::chrono::milliseconds(200));
  ForkedChild holder([this](const ForkedChild::Side& side) {
    const LockedFile file(IniFile(), LockedFile::Access::Write, false);
    if (!file.ok()) return 1;
    side.Tell("h");
    side.Await();  // never answered
    return 0;
  });
  ASSERT_EQ(holder.Receive(1), "h");

  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringW(u"S", u"K", u"22", kIni));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(WritePrivateProfileStringW(u"T", u"N", u"3", kIni));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  SetLastError(0);
  EXPECT_EQ(Read(u"S", u"K"), u"(none)");
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(ReadBytes(IniFile()), before);

  holder.Kill();
  EXPECT_EQ(holder.Finish(), -SIGKILL);
  EXPECT_TRUE(WritePrivateProfileStringW(u"S", u"K", u"22", kIni));
  EXPECT_EQ(Read(u"S", u"K"), u"22");
}

}  // namespace
