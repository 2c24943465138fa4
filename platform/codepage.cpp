#include "platform/codepage.h"

#include <iconv.h>

#include <string>
#include <vector>

#include "platform/ansi_decode.h"

namespace {
UINT g_ansiCodePage = 1252;

const char* IconvName(UINT codePage) {
  if (codePage == CP_ACP) codePage = g_ansiCodePage;
  switch (codePage) {
    case 1252: return "CP1252";
    case 936: return "CP936";
    case CP_UTF8: return "UTF-8";
    default: return nullptr;
  }
}

// One open converter per direction and code page, kept for the thread's life: opening an
// iconv descriptor costs far more than the short texts the plug-ins convert.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(Cached(to, from)) {
    if (ok()) iconv(cd_, nullptr, nullptr, nullptr, nullptr);
  }
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  struct Entry {
    std::string key;
    iconv_t cd;
  };
  struct Cache {
    std::vector<Entry> entries;
    ~Cache() {
      for (const Entry& e : entries)
        if (e.cd != reinterpret_cast<iconv_t>(-1)) iconv_close(e.cd);
    }
  };
  static iconv_t Cached(const char* to, const char* from) {
    thread_local Cache cache;
    const std::string key = std::string(to) + '<' + from;
    for (const Entry& e : cache.entries)
      if (e.key == key) return e.cd;
    cache.entries.push_back({key, iconv_open(to, from)});
    return cache.entries.back().cd;
  }
  iconv_t cd_;
};

// Converts one UTF-16 unit sequence (a whole code point) at a time, so an unmappable
// character can be replaced without losing the rest.
bool WideToNarrow(UINT codePage, const char16_t* wide, std::size_t n, std::string& out, char fallback,
                  bool& usedDefault) {
  const char* name = IconvName(codePage);
  if (!name) return false;
  Converter cv(name, "UTF-16LE");
  if (!cv.ok()) return false;
  std::size_t i = 0;
  while (i < n) {
    std::size_t units = 1;
    if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < n && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF)
      units = 2;
    unsigned char in[4];
    for (std::size_t k = 0; k < units; ++k) {
      in[2 * k] = static_cast<unsigned char>(wide[i + k] & 0xFF);
      in[2 * k + 1] = static_cast<unsigned char>(wide[i + k] >> 8);
    }
    char buf[8];
    char* inp = reinterpret_cast<char*>(in);
    std::size_t inLeft = units * 2;
    char* outp = buf;
    std::size_t outLeft = sizeof buf;
    iconv(cv.get(), nullptr, nullptr, nullptr, nullptr);
    if (iconv(cv.get(), &inp, &inLeft, &outp, &outLeft) == static_cast<std::size_t>(-1)) {
      out.push_back(fallback);
      usedDefault = true;
    } else {
      out.append(buf, static_cast<std::size_t>(outp - buf));
    }
    i += units;
  }
  return true;
}

bool NarrowToWide(UINT codePage, const char* narrow, std::size_t n, std::u16string& out) {
  const char* name = IconvName(codePage);
  if (!name) return false;
  Converter cv("UTF-16LE", name);
  if (!cv.ok()) return false;
  AppendDecoded(cv.get(), std::string_view(narrow, n), out);
  return true;
}

// The units to convert: a length of -1 counts the text with its terminator, which is converted too.
template <class Char>
std::size_t UnitsToConvert(const Char* text, int length) {
  if (length >= 0) return static_cast<std::size_t>(length);
  std::size_t n = 0;
  while (text[n]) ++n;
  return n + 1;
}

// The size needed when asked with a size of 0, else the units written; 0 when they do not fit
// (ERROR_INSUFFICIENT_BUFFER).
template <class Text>
int Deliver(const Text& out, typename Text::value_type* buffer, int size) {
  if (size == 0) return static_cast<int>(out.size());
  if (out.size() > static_cast<std::size_t>(size)) return 0;
  out.copy(buffer, out.size());
  return static_cast<int>(out.size());
}
}  // namespace

UINT GetACP() { return g_ansiCodePage; }

bool SetAnsiCodePage(UINT codePage) {
  if (codePage != 1252 && codePage != 936) return false;
  g_ansiCodePage = codePage;
  return true;
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, LPSTR narrow, int narrowSize,
                        LPCSTR defaultChar, BOOL* usedDefault) {
  if (!wide || narrowSize < 0 || (narrowSize > 0 && !narrow)) return 0;
  std::string out;
  bool used = false;
  if (!WideToNarrow(codePage, wide, UnitsToConvert(wide, wideLength), out,
                    defaultChar && *defaultChar ? *defaultChar : '?', used))
    return 0;
  if (usedDefault) *usedDefault = used ? TRUE : FALSE;
  return Deliver(out, narrow, narrowSize);
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR narrow, int narrowLength, LPWSTR wide, int wideSize) {
  if (!narrow || wideSize < 0 || (wideSize > 0 && !wide)) return 0;
  std::u16string out;
  if (!NarrowToWide(codePage, narrow, UnitsToConvert(narrow, narrowLength), out)) return 0;
  return Deliver(out, wide, wideSize);
}
