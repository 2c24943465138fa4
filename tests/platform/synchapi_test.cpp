// Named mutexes of the simulated machine: one owner at a time across processes and threads, each
// with a handle of its own; let go, and said to be abandoned, when the owner's process ends; a
// wait bounded by its time-out and by the machine's wait limit.
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "machine_fixture.h"
#include "platform/windows.h"
#include "support/forked_child.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr const char16_t* kName = u"Tavro.Test.Mutex";

class NamedMutexTest : public MachineTest {};

// Another program owns the mutex until the test tells it to let go; it then tells how its own
// wait ends while the test owns it.
TEST_F(NamedMutexTest, OneProcessOwnsItAtATimeAndAWaitEndsWithinItsBound) {
  const HANDLE mine = CreateMutexW(nullptr, FALSE, kName);
  ASSERT_NE(mine, nullptr);
  ForkedChild other([](const ForkedChild::Side& side) {
    const HANDLE theirs = CreateMutexW(nullptr, FALSE, kName);
    if (!theirs || WaitForSingleObject(theirs, INFINITE) != WAIT_OBJECT_0) return 1;
    side.Tell("h");
    side.Await();
    if (!ReleaseMutex(theirs)) return 2;
    side.Tell("r");
    side.Await();
    side.Tell(WaitForSingleObject(theirs, 0) == WAIT_TIMEOUT ? "t" : "x");
    return CloseHandle(theirs) ? 0 : 3;
  });
  ASSERT_EQ(other.Receive(1), "h");

  EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_TIMEOUT);
  Clock::time_point start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(mine, 30), WAIT_TIMEOUT);
  EXPECT_GE(Clock::now() - start, milliseconds(30));
  // Never longer than the machine's limit, even without a time-out of its own.
  machine::SetFileWaitLimit(milliseconds(100));
  start = Clock::now();
  EXPECT_EQ(WaitForSingleObject(mine, INFINITE), WAIT_TIMEOUT);
  EXPECT_GE(Clock::now() - start, milliseconds(100));

  other.Send('r');
  ASSERT_EQ(other.Receive(1), "r");
  EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_OBJECT_0);
  other.Send('w');
  EXPECT_EQ(other.Receive(1), "t");
  EXPECT_EQ(other.Finish(), 0);
  EXPECT_TRUE(ReleaseMutex(mine));
  EXPECT_TRUE(CloseHandle(mine));
}

// Threads in several processes, each with a handle of its own, take the mutex in turn many
// times; a count in memory that all of them share shows whether two ever held it together.
TEST_F(NamedMutexTest, ThreadsOfSeveralProcessesNeverOwnItTogether) {
  machine::SetFileWaitLimit(std::chrono::minutes(2));  // how long each waits is not the question here
  constexpr int kProcesses = 3, kThreads = 3, kRounds = 150;
  struct Shared {
    std::atomic<int> holders{0}, together{0}, entries{0}, failedWaits{0};
  };
  void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  Shared* shared = new (memory) Shared;
  const auto threads = [shared] {
    std::vector<std::thread> running;
    for (int t = 0; t < kThreads; ++t) {
      running.emplace_back([shared] {
        const HANDLE mutex = CreateMutexW(nullptr, FALSE, kName);
        for (int r = 0; r < kRounds; ++r) {
          if (WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) {
            ++shared->failedWaits;
            continue;
          }
          if (shared->holders.fetch_add(1) != 0) ++shared->together;
          std::this_thread::yield();
          --shared->holders;
          ++shared->entries;
          ReleaseMutex(mutex);
        }
        CloseHandle(mutex);
      });
    }
    for (std::thread& t : running) t.join();
  };
  std::vector<std::unique_ptr<ForkedChild>> processes;
  for (int p = 1; p < kProcesses; ++p) {
    processes.push_back(std::make_unique<ForkedChild>([&threads](const ForkedChild::Side& side) {
      side.Await();
      threads();
      return 0;
    }));
  }
  for (const auto& process : processes) process->Send('g');
  threads();
  for (const auto& process : processes) EXPECT_EQ(process->Finish(), 0);

  EXPECT_EQ(shared->together.load(), 0);
  EXPECT_EQ(shared->failedWaits.load(), 0);
  EXPECT_EQ(shared->entries.load(), kProcesses * kThreads * kRounds);
  shared->~Shared();
  munmap(memory, sizeof(Shared));
}

// An owner whose process ends, or is killed, without a release lets the mutex go; the next
// owner is told, and after its own release the mutex is a plain one again.
TEST_F(NamedMutexTest, AnOwnerThatEndsWithoutAReleaseLeavesItAbandoned) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed" : "ended");
    ForkedChild owner([](const ForkedChild::Side& side) {
      const HANDLE mutex = CreateMutexW(nullptr, FALSE, kName);
      if (!mutex || WaitForSingleObject(mutex, 0) != WAIT_OBJECT_0) return 1;
      side.Tell("h");
      side.Await();
      return 0;
    });
    const HANDLE mine = CreateMutexW(nullptr, FALSE, kName);
    ASSERT_EQ(owner.Receive(1), "h");
    EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_TIMEOUT);
    if (killed) {
      owner.Kill();
      EXPECT_EQ(owner.Finish(), -SIGKILL);
    } else {
      owner.Send('e');
      EXPECT_EQ(owner.Finish(), 0);
    }
    EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mine));
    EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mine));
    EXPECT_TRUE(CloseHandle(mine));
  }
}

// A mutex belongs to the thread that waited for it, through whichever handle of its name: that
// thread may wait again and gives back each wait; another thread neither owns nor releases it.
TEST_F(NamedMutexTest, BelongsToTheThreadThatWaitedAndCountsItsWaits) {
  const HANDLE first = CreateMutexW(nullptr, FALSE, kName), second = CreateMutexW(nullptr, FALSE, kName);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, first);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
  const auto fromAnotherThread = [&] {
    DWORD waited = 0, released = 0, error = 0;
    std::thread([&] {
      waited = WaitForSingleObject(second, 0);
      if (waited == WAIT_OBJECT_0) ReleaseMutex(second);
      released = static_cast<DWORD>(ReleaseMutex(first));
      error = GetLastError();
    }).join();
    return std::vector<DWORD>{waited, released, error};
  };
  EXPECT_EQ(fromAnotherThread(), (std::vector<DWORD>{WAIT_TIMEOUT, FALSE, ERROR_NOT_OWNER}));
  EXPECT_TRUE(ReleaseMutex(second));
  EXPECT_EQ(fromAnotherThread(), (std::vector<DWORD>{WAIT_TIMEOUT, FALSE, ERROR_NOT_OWNER}));  // one wait left
  EXPECT_TRUE(ReleaseMutex(first));
  EXPECT_FALSE(ReleaseMutex(first));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  // Free now: the other thread takes it and gives it back, and still may not release it twice.
  EXPECT_EQ(fromAnotherThread(), (std::vector<DWORD>{WAIT_OBJECT_0, FALSE, ERROR_NOT_OWNER}));

  EXPECT_TRUE(CloseHandle(first));
  EXPECT_FALSE(CloseHandle(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReleaseMutex(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(CloseHandle(second));
}

// Names are case-sensitive, and a name that looks like a path is a name: its mutex stays apart
// from others and its file off the machine's drives.
TEST_F(NamedMutexTest, EachNameIsAMutexOfItsOwnOffTheDrives) {
  const std::u16string names[] = {u"Job", u"job", u"..\\..\\C\\Job", u"../Job", u"Local\\Job", u"%4Aob",
                                  u".Job", u"\u4E8C\u7EF4\u7801"};
  std::vector<HANDLE> handles;
  for (const auto& name : names) {
    handles.push_back(CreateMutexW(nullptr, FALSE, name.c_str()));
    ASSERT_NE(handles.back(), nullptr);
    EXPECT_EQ(WaitForSingleObject(handles.back(), 0), WAIT_OBJECT_0);
  }
  // Another thread finds every one owned; and each was waited for once, so a second release
  // of any would mean that two names share it.
  std::vector<DWORD> waits;
  std::thread([&] {
    for (const HANDLE h : handles) waits.push_back(WaitForSingleObject(h, 0));
  }).join();
  EXPECT_EQ(waits, std::vector<DWORD>(std::size(names), WAIT_TIMEOUT));
  for (const HANDLE h : handles) {
    EXPECT_TRUE(ReleaseMutex(h));
    EXPECT_FALSE(ReleaseMutex(h)) << "two names share one mutex";
    EXPECT_TRUE(CloseHandle(h));
  }
  // Nothing on drive C:, nothing beside the root.
  EXPECT_TRUE(std::filesystem::is_empty(root_ / "C"));
  for (const auto& entry : std::filesystem::directory_iterator(root_.parent_path()))
    EXPECT_NE(entry.path().filename(), "Job") << entry.path();
}

TEST_F(NamedMutexTest, WhatItDoesNotTake) {
  // A name is kept as a file name of at most 255 bytes; the longest ASCII name fits.
  const std::u16string longest(255, u'n'), tooLong(256, u'n'), beyondWindows(MAX_PATH + 1, u'n');
  const struct {
    const char* what;
    const char16_t* name;
    BOOL initialOwner;
    DWORD error;
  } cases[] = {
      {"no name", nullptr, FALSE, ERROR_INVALID_PARAMETER},
      {"an empty name", u"", FALSE, ERROR_INVALID_PARAMETER},
      {"initial ownership", kName, TRUE, ERROR_INVALID_PARAMETER},
      {"a name longer than a file name", tooLong.c_str(), FALSE, ERROR_FILENAME_EXCED_RANGE},
      {"a name longer than MAX_PATH", beyondWindows.c_str(), FALSE, ERROR_FILENAME_EXCED_RANGE},
      {"an unpaired surrogate", u"Job\xD800", FALSE, ERROR_INVALID_NAME},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, c.initialOwner, c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, longest.c_str());
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(CloseHandle(mutex));
}

}  // namespace
