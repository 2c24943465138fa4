// Deliberately not through platform/tiffio.h: this is where libtiff's own TIFFOpen is called.
#include <tiffio.h>

#include "platform/bstr_t.h"
#include "platform/machine_state.h"

TIFF* MachineTiffOpen(const char* ansiPath, const char* mode) {
  if (!ansiPath || !mode) return nullptr;
  const std::u16string wide = FromAnsi(ansiPath);
  const auto native = machine::detail::MapPathArgument(wide.c_str());
  if (!native) return nullptr;
  return TIFFOpen(native->c_str(), mode);
}
