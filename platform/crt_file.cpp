#include "platform/crt_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/bstr_t.h"
#include "platform/file_mode.h"
#include "platform/machine_state.h"

errno_t fopen_s(std::FILE** file, const char* path, const char* mode) {
  if (!file) return EINVAL;
  *file = nullptr;
  if (!path || !mode) return EINVAL;
  const std::u16string wide = FromAnsi(path);
  const auto native = machine::detail::MapPathArgument(wide.c_str());
  if (!native) return ENOENT;
  // A file with the read-only attribute (no write bit) opens for reading only, also for root.
  // An exclusive open ("x") meets any existing file or link as EEXIST, read-only or not.
  struct stat st {};
  const bool writes = std::strpbrk(mode, "wa+") != nullptr;
  const bool exclusive = std::strchr(mode, 'x') != nullptr;
  if (writes && !exclusive && stat(native->c_str(), &st) == 0 && S_ISREG(st.st_mode) && IsReadOnlyMode(st.st_mode)) return EACCES;
  errno = 0;
  *file = std::fopen(native->c_str(), mode);
  return *file ? 0 : (errno ? errno : EINVAL);
}
