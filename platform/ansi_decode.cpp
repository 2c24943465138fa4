/*
 * Decodes through iconv in chunks into a scratch buffer, appending each chunk's UTF-16LE units to
 * out. A byte that iconv rejects becomes one U+FFFD, and conversion restarts at the following
 * byte.
 */
#include "platform/ansi_decode.h"

#include <cerrno>
#include <vector>

void AppendDecoded(iconv_t cd, std::string_view bytes, std::u16string& out) {
  // Resets the converter's shift state so nothing from an earlier call carries over.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Four output bytes per input byte plus slack; when the buffer still fills up, E2BIG loops to
  // drain the rest.
  std::vector<char> buf(bytes.size() * 4 + 8);
  char* inp = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outp = buf.data();
    std::size_t outLeft = buf.size();
    const std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    const std::size_t produced = static_cast<std::size_t>(outp - buf.data());
    // Each pair of little-endian bytes becomes one unit.
    for (std::size_t k = 0; k + 1 < produced; k += 2)
      out.push_back(static_cast<char16_t>(static_cast<unsigned char>(buf[k]) |
                                          (static_cast<unsigned char>(buf[k + 1]) << 8)));
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == E2BIG) continue;
      // An invalid or cut byte sequence: Windows gives the replacement character.
      out.push_back(u'\xFFFD');
      ++inp;
      --inLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}
