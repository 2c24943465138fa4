#include "output/plot_file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <random>

#include "platform/codepage.h"
#include "platform/crt_file.h"
#include "platform/fileapi.h"
#include "platform/winbase.h"

namespace {

// Candidates tried before giving up: enough to pass any number of stray files, few enough that a
// folder full of planted names cannot keep the command busy.
constexpr std::uint32_t kMaxCandidates = 65536;

std::size_t NameUnits(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string_view::npos ? path.size() : path.size() - slash - 1;
}

std::size_t TemporaryDigits(std::u16string_view target) {
  const std::size_t units = NameUnits(target);
  return std::clamp<std::size_t>(units > 0 ? units - 1 : 0, 3, 8);
}

// A new temporary file, removed again unless it has replaced its target.
class TemporaryFile {
 public:
  TemporaryFile(std::u16string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (file_) std::fclose(file_);
    if (!placed_) DeleteFileW(path_.c_str());
  }

  // Created exclusively under a name that nothing in the target's folder has: "x" refuses an
  // existing file and a link alike, so the text never goes through something planted there.
  static std::unique_ptr<TemporaryFile> CreateBeside(std::u16string_view target) {
    const std::size_t digits = TemporaryDigits(target);
    const std::uint32_t candidates = digits >= 4 ? kMaxCandidates : 1u << (4 * digits);
    const std::uint32_t first = std::random_device{}();
    for (std::uint32_t i = 0; i < candidates; ++i) {
      std::u16string path = TemporaryPathFor(target, first + i);
      const std::optional<std::string> ansi = ExactAnsiPath(path);
      if (!ansi) return nullptr;
      std::FILE* file = nullptr;
      const errno_t error = fopen_s(&file, ansi->c_str(), "wx");
      if (error == 0) return std::make_unique<TemporaryFile>(std::move(path), file);
      if (error != EEXIST) return nullptr;
    }
    return nullptr;
  }

  // Nothing goes after a write that failed: the file is not to be used.
  void Write(std::string_view chunk) {
    if (!failed_) failed_ = std::fwrite(chunk.data(), 1, chunk.size(), file_) != chunk.size();
  }
  // True when every write went out.
  bool Close() {
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
  }
  bool Replace(std::u16string_view target) {
    const std::u16string to(target);
    placed_ = MoveFileExW(path_.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    return placed_;
  }

 private:
  std::u16string path_;
  std::FILE* file_;
  bool failed_ = false;
  bool placed_ = false;
};

// What the file opener would refuse to open for writing: a read-only file or a folder.
bool TargetReplaceable(std::u16string_view target) {
  const std::u16string path(target);
  WIN32_FIND_DATAW found;
  const HANDLE find = FindFirstFileW(path.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return true;  // nothing there to protect
  FindClose(find);
  return (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) == 0;
}

// The target emptied through a fresh temporary file, once the one holding the part of the text
// written is gone (which also frees its name for the empty one).
void EmptyTarget(std::u16string_view target, std::unique_ptr<TemporaryFile>& partial) {
  partial.reset();
  const std::unique_ptr<TemporaryFile> empty = TemporaryFile::CreateBeside(target);
  if (empty && empty->Close()) empty->Replace(target);
}

}  // namespace

std::optional<std::string> ExactAnsiPath(std::u16string_view path) {
  if (path.empty() || path.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  const int length = static_cast<int>(path.size());
  BOOL lossy = FALSE;
  const int needed = WideCharToMultiByte(CP_ACP, 0, path.data(), length, nullptr, 0, nullptr, &lossy);
  if (needed <= 0 || lossy || static_cast<std::size_t>(needed) >= kAnsiPathBytes) return std::nullopt;
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_ACP, 0, path.data(), length, narrow.data(), needed, nullptr, &lossy);
  // Best-fit mappings convert without a default character but come back as another name.
  const int back = MultiByteToWideChar(CP_ACP, 0, narrow.data(), needed, nullptr, 0);
  std::u16string roundTrip(static_cast<std::size_t>(back > 0 ? back : 0), u'\0');
  if (back > 0) MultiByteToWideChar(CP_ACP, 0, narrow.data(), needed, roundTrip.data(), back);
  if (lossy || roundTrip != path) return std::nullopt;
  return narrow;
}

std::u16string TemporaryPathFor(std::u16string_view target, std::uint32_t number) {
  const std::size_t digits = TemporaryDigits(target);
  std::u16string path(target.substr(0, target.size() - NameUnits(target)));
  path += u'~';
  for (std::size_t d = digits; d-- > 0;) path += u"0123456789abcdef"[(number >> (4 * d)) & 0xFu];
  return path;
}

bool ReplacePlotFile(std::u16string_view target, const std::function<void(PlotTextOut& out)>& build) {
  if (!ExactAnsiPath(target) || !TargetReplaceable(target)) return false;
  std::unique_ptr<TemporaryFile> pending = TemporaryFile::CreateBeside(target);
  if (!pending) return false;

  PlotTextOut out([&pending](std::string_view chunk) { pending->Write(chunk); });
  try {
    build(out);
    out.Flush();
  } catch (...) {
    EmptyTarget(target, pending);
    throw;
  }
  if (!pending->Close()) {
    EmptyTarget(target, pending);
    return false;
  }
  return pending->Replace(target);
}
