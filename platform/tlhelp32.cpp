/*
 * Lists running processes as a Toolhelp snapshot read from /proc. CreateToolhelp32Snapshot reads
 * every numeric /proc entry once, keeping its executable name, parent and thread count, and files
 * the list under a new handle. Process32FirstW and Process32NextW then hand out the entries in
 * turn through Fill, and CloseSnapshot drops the handle. A snapshot does not change after it is
 * taken.
 */
#include "platform/tlhelp32.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "platform/machine_state.h"
#include "platform/terminated_copy.h"
#include "platform/utf8.h"
#include "platform/winerror.h"

namespace {
struct Process {
  DWORD id;
  DWORD parent;
  DWORD threads;
  std::u16string exeFile;
};

// next is the index of the entry the next Process32NextW returns; Process32FirstW resets it to 0.
struct Snapshot {
  std::vector<Process> processes;
  std::size_t next = 0;
};

std::map<HANDLE, Snapshot>& Snapshots() {
  static std::map<HANDLE, Snapshot> snapshots;
  return snapshots;
}

// The executable's file name: from /proc/<pid>/exe, else (another user's process, a kernel
// thread) the command name.
std::string ExeName(const std::filesystem::path& dir) {
  std::error_code ec;
  std::string target = std::filesystem::read_symlink(dir / "exe", ec).string();
  if (!ec && !target.empty()) {
    // The kernel appends " (deleted)" to the link target of a process whose executable file was
    // removed; the suffix is cut so the name stays the file's.
    const std::string deleted = " (deleted)";
    if (target.size() > deleted.size() && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
      target.resize(target.size() - deleted.size());
    return std::filesystem::path(target).filename().string();
  }
  std::ifstream comm(dir / "comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// False when the process has ended: a zombie not yet reaped by its parent (state Z), or one
// going away (X), is no longer running, and Windows' snapshot does not list it.
bool ReadStatus(const std::filesystem::path& dir, Process& p) {
  std::ifstream status(dir / "status");
  std::string line;
  bool running = false;
  while (std::getline(status, line)) {
    if (line.rfind("State:", 0) == 0) {
      // Skips the blanks after the 6 characters of "State:" to reach the state letter; a status
      // file that cannot be read leaves running false, so the process is left out.
      const auto state = line.find_first_not_of(" \t", 6);
      running = state != std::string::npos && line[state] != 'Z' && line[state] != 'X';
    }
    // strtoul skips the blanks after the field name; a missing field leaves the 0 the caller set.
    if (line.rfind("PPid:", 0) == 0) p.parent = static_cast<DWORD>(std::strtoul(line.c_str() + 5, nullptr, 10));
    if (line.rfind("Threads:", 0) == 0) p.threads = static_cast<DWORD>(std::strtoul(line.c_str() + 8, nullptr, 10));
  }
  return running;
}

bool Fill(HANDLE snapshot, LPPROCESSENTRY32W entry, bool first) {
  const auto it = Snapshots().find(snapshot);
  if (it == Snapshots().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (!entry || entry->dwSize < sizeof(PROCESSENTRY32W)) {
    SetLastError(ERROR_BAD_LENGTH);
    return false;
  }
  Snapshot& s = it->second;
  // Process32FirstW restarts the walk, so a snapshot can be read more than once.
  if (first) s.next = 0;
  if (s.next >= s.processes.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return false;
  }
  const Process& p = s.processes[s.next++];
  const DWORD size = entry->dwSize;
  *entry = PROCESSENTRY32W{};
  entry->dwSize = size;
  entry->th32ProcessID = p.id;
  entry->th32ParentProcessID = p.parent;
  entry->cntThreads = p.threads;
  entry->pcPriClassBase = 8;
  // A name of MAX_PATH units or more is cut to MAX_PATH - 1 and always terminated.
  CopyTerminated(p.exeFile, entry->szExeFile, MAX_PATH);
  return true;
}
}  // namespace

// The process id argument is not looked at; while the machine state's snapshotFails flag is set,
// the call fails.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
  if (!(flags & TH32CS_SNAPPROCESS) || machine::detail::state().snapshotFails) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  Snapshot snapshot;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    Process p{static_cast<DWORD>(std::stoul(name)), 0, 0, {}};
    const std::string exe = ExeName(e.path());
    if (exe.empty()) continue;  // the process ended meanwhile
    p.exeFile = Utf8ToUtf16(exe);
    if (ReadStatus(e.path(), p)) snapshot.processes.push_back(std::move(p));
  }
  if (ec) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE handle = machine::detail::NewHandle();
  Snapshots()[handle] = std::move(snapshot);
  return handle;
}

BOOL Process32FirstW(HANDLE snapshot, LPPROCESSENTRY32W entry) { return Fill(snapshot, entry, true) ? TRUE : FALSE; }
BOOL Process32NextW(HANDLE snapshot, LPPROCESSENTRY32W entry) { return Fill(snapshot, entry, false) ? TRUE : FALSE; }

namespace machine::detail {

bool CloseSnapshot(HANDLE handle) { return Snapshots().erase(handle) != 0; }

}  // namespace machine::detail
