#pragma once
// What libtiff's own tiffinfo tool says of a file (stdout and stderr), to check a TIFF from
// outside the code that wrote it.
#include <cstdio>
#include <filesystem>
#include <string>

// The tests' own paths hold no single quote.
inline std::string TiffInfo(const std::filesystem::path& file) {
  std::string out;
  if (FILE* p = popen(("tiffinfo '" + file.string() + "' 2>&1").c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  return out;
}
