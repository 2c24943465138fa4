#include "platform/crt_file.h"

#include <cerrno>

#include "platform/bstr_t.h"
#include "platform/machine_state.h"

errno_t fopen_s(std::FILE** file, const char* path, const char* mode) {
  if (!file) return EINVAL;
  *file = nullptr;
  if (!path || !mode) return EINVAL;
  const std::u16string wide = FromAnsi(path);
  const auto native = machine::detail::MapPathArgument(wide.c_str());
  if (!native) return ENOENT;
  errno = 0;
  *file = std::fopen(native->c_str(), mode);
  return *file ? 0 : (errno ? errno : EINVAL);
}
