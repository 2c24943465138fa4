#include "output/plot_file_replace.h"

#include <cstdio>

#include "platform/codepage.h"
#include "platform/crt_file.h"
#include "platform/winbase.h"

namespace {

// The temporary file, removed again unless it has replaced the target.
class TemporaryFile {
 public:
  TemporaryFile(std::u16string path, std::FILE* file) : path_(std::move(path)), file_(file) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (file_) std::fclose(file_);
    if (!placed_) DeleteFileW(path_.c_str());
  }

  bool WriteAndClose(std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), file_) == text.size();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return written && closed;
  }
  bool Replace(std::u16string_view target) {
    const std::u16string to(target);
    placed_ = MoveFileExW(path_.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    return placed_;
  }

 private:
  std::u16string path_;
  std::FILE* file_;
  bool placed_ = false;
};

// An existing target must open for writing (not read-only, not a folder); it is not changed.
bool TargetWritable(const std::string& ansiTarget) {
  std::FILE* probe = nullptr;
  if (fopen_s(&probe, ansiTarget.c_str(), "r") != 0) return true;  // nothing there to protect
  std::fclose(probe);
  if (fopen_s(&probe, ansiTarget.c_str(), "r+") != 0) return false;
  std::fclose(probe);
  return true;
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

std::u16string TemporaryPathFor(std::u16string_view target) {
  std::u16string path(target);
  if (!path.empty()) path.back() = u'$';
  return path;
}

bool ReplacePlotFile(std::u16string_view target, const std::function<std::string()>& build) {
  const std::optional<std::string> ansiTarget = ExactAnsiPath(target);
  if (!ansiTarget || !TargetWritable(*ansiTarget)) return false;
  const std::u16string temporary = TemporaryPathFor(target);
  const std::optional<std::string> ansiTemporary = ExactAnsiPath(temporary);
  if (!ansiTemporary) return false;
  std::FILE* file = nullptr;
  if (fopen_s(&file, ansiTemporary->c_str(), "w") != 0) return false;
  TemporaryFile pending(temporary, file);

  const std::string text = build();
  if (text.empty()) return false;
  return pending.WriteAndClose(text) && pending.Replace(target);
}
