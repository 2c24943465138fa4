#include "platform/synchapi.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

#include "platform/locked_file.h"
#include "platform/machine_state.h"
#include "platform/utf8.h"
#include "platform/winerror.h"

namespace {

// A named mutex is an exclusive lock on the file of its name in the machine's named-objects
// folder: the lock goes with its process, as a mutex with its owner. While owned the file holds
// a byte, which the owner's release takes away again: the next owner that finds it knows that
// the last one ended without a release.
struct Owner {
  std::thread::id thread;
  unsigned waits;
  LockedFile lock;
};

struct Mutexes {
  std::mutex guard;  // of both maps, never held while waiting for another's lock
  std::map<HANDLE, std::filesystem::path> handles;
  std::map<std::filesystem::path, Owner> owned;  // by a thread of this process
};

Mutexes& mutexes() {
  static Mutexes m;
  return m;
}

// The name as a file name that no other name shares and that stays in its folder: ASCII letters,
// digits, '-', '_' and (not first) '.' as they are, every other byte of its UTF-8 as %XX.
std::optional<std::string> FileName(std::u16string_view name) {
  const auto utf8 = Utf16ToUtf8(name);
  if (!utf8) return std::nullopt;
  static const char kHex[] = "0123456789ABCDEF";
  std::string file;
  for (const char c : *utf8) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '_' || (byte == '.' && !file.empty());
    if (plain) {
      file += c;
    } else {
      file += '%';
      file += kHex[byte >> 4];
      file += kHex[byte & 15];
    }
  }
  return file;
}

}  // namespace

namespace machine::detail {

bool CloseMutex(HANDLE handle) {
  Mutexes& m = mutexes();
  const std::lock_guard held(m.guard);
  return m.handles.erase(handle) != 0;
}

}  // namespace machine::detail

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  if (!name || !*name || initialOwner) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::u16string_view text(name);
  const auto file = FileName(text);
  if (text.size() > MAX_PATH || (file && file->size() > NAME_MAX)) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  if (!file || machine::Root().empty()) {
    SetLastError(ERROR_INVALID_NAME);
    return nullptr;
  }
  const std::filesystem::path folder = machine::NamedObjectsFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const HANDLE handle = machine::detail::NewHandle();
  Mutexes& m = mutexes();
  const std::lock_guard held(m.guard);
  m.handles[handle] = folder / *file;
  return handle;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  Mutexes& m = mutexes();
  std::filesystem::path file;
  {
    const std::lock_guard held(m.guard);
    const auto it = m.handles.find(handle);
    if (it == m.handles.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    file = it->second;
    const auto owner = m.owned.find(file);
    if (owner != m.owned.end() && owner->second.thread == std::this_thread::get_id()) {
      ++owner->second.waits;
      return WAIT_OBJECT_0;
    }
  }
  const auto wait = std::min(std::chrono::milliseconds(milliseconds), machine::FileWaitLimit());
  LockedFile lock(file, LockedFile::Access::Write, true, wait);
  if (!lock.ok()) {
    if (lock.error() == ETIMEDOUT) return WAIT_TIMEOUT;
    SetLastError(ERROR_ACCESS_DENIED);
    return WAIT_FAILED;
  }
  struct stat st {};
  if (fstat(lock.fd(), &st) != 0 || (st.st_size == 0 && pwrite(lock.fd(), "1", 1, 0) != 1)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return WAIT_FAILED;
  }
  const std::lock_guard held(m.guard);
  m.owned.emplace(file, Owner{std::this_thread::get_id(), 1, std::move(lock)});
  return st.st_size == 0 ? WAIT_OBJECT_0 : WAIT_ABANDONED;
}

BOOL ReleaseMutex(HANDLE mutex) {
  Mutexes& m = mutexes();
  const std::lock_guard held(m.guard);
  const auto it = m.handles.find(mutex);
  if (it == m.handles.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const auto owner = m.owned.find(it->second);
  if (owner == m.owned.end() || owner->second.thread != std::this_thread::get_id()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  if (--owner->second.waits == 0) {
    if (ftruncate(owner->second.lock.fd(), 0) != 0) {
      // The byte stays: the next owner is told that this one ended, and owns the mutex all the same.
    }
    m.owned.erase(owner);
  }
  return TRUE;
}
