/*
 * Each BSTR is one malloc block holding a 32-bit byte count, the text, then a NUL unit. The
 * handed-out pointer sits just past the count, so HeaderOf steps back to it both for the length
 * and for freeing.
 */
#include "platform/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace {
// The prefix holds the length in bytes, as on Windows; the text follows it.
struct Header {
  std::uint32_t bytes;
};
Header* HeaderOf(BSTR text) { return reinterpret_cast<Header*>(reinterpret_cast<char*>(text) - sizeof(Header)); }
}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  // A length whose byte count, with the header, would not fit the 32-bit prefix gives null, as a
  // failed allocation does.
  if (length > (std::numeric_limits<std::uint32_t>::max() - sizeof(Header)) / sizeof(OLECHAR) - 1) return nullptr;
  const std::size_t bytes = std::size_t{length} * sizeof(OLECHAR);
  auto* block = static_cast<char*>(std::malloc(sizeof(Header) + bytes + sizeof(OLECHAR)));
  if (!block) return nullptr;
  reinterpret_cast<Header*>(block)->bytes = static_cast<std::uint32_t>(bytes);
  auto* out = reinterpret_cast<BSTR>(block + sizeof(Header));
  if (text)
    std::memcpy(out, text, bytes);
  else
    std::memset(out, 0, bytes);
  // The terminator is always written, so text without its own NUL still reads as a C string.
  out[length] = 0;
  return out;
}

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  UINT n = 0;
  while (text[n]) ++n;
  return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text) {
  if (text) std::free(HeaderOf(text));
}

// The length comes from the prefix, so embedded NULs are counted.
UINT SysStringLen(BSTR text) { return text ? static_cast<UINT>(HeaderOf(text)->bytes / sizeof(OLECHAR)) : 0; }
