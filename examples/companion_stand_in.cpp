// Stands in for the companion cutter program that Send Extra starts: it records how it was
// started and whether the two files it was handed are there and are what they should be.
//
// Started as `Cutter.exe -f <pdf> <plot file>` (Windows paths on the simulated machine, whose
// root comes from the environment), it writes "received.txt" beside itself: its working folder,
// its arguments one a line, then one check line per file ("pdf ok", "plot ok" or what is wrong).
// The exit status is 0 when both files passed.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/utf8.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// "" when the file is a whole PDF, else what is wrong with it.
std::string CheckPdf(const std::string& bytes) {
  if (bytes.rfind("%PDF-", 0) != 0) return "does not begin as a PDF";
  const std::string trailer = "%%EOF";
  const auto last = bytes.find_last_not_of("\r\n");
  if (last == std::string::npos || last + 1 < trailer.size() ||
      bytes.compare(last + 1 - trailer.size(), trailer.size(), trailer) != 0)
    return "does not end as a PDF";
  return "";
}

// "" when the file is one line of the cutter's plot dialect, else what is wrong with it.
std::string CheckPlot(const std::string& text) {
  if (text.empty()) return "is empty";
  if (text.find_first_of("\r\n") != std::string::npos) return "holds a line break";
  if (text.find("IN;PA;") == std::string::npos) return "has no IN;PA; body";
  const std::string end = "PU;!PG;";
  if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
    return "does not end in PU;!PG;";
  return "";
}

std::string Check(const char* what, const std::string& windowsPath, std::string (*check)(const std::string&)) {
  const auto native = machine::ToNative(Utf8ToUtf16(windowsPath));
  if (!native) return std::string(what) + " not a path on this machine: " + windowsPath;
  std::error_code ec;
  if (!fs::is_regular_file(*native, ec)) return std::string(what) + " missing: " + windowsPath;
  const std::string problem = check(ReadAll(*native));
  return std::string(what) + (problem.empty() ? " ok" : " " + problem) + ": " + windowsPath;
}

}  // namespace

int main(int argc, char** argv) {
  const char* root = std::getenv(machine::kRootVariable);
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!root || ec) return 2;
  machine::SetRoot(root);

  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::ostringstream record;
  record << fs::current_path(ec).string() << '\n';
  for (const auto& a : arguments) record << a << '\n';
  bool good = arguments.size() == 3 && arguments[0] == "-f";
  if (good) {
    const std::string pdf = Check("pdf", arguments[1], CheckPdf);
    const std::string plot = Check("plot", arguments[2], CheckPlot);
    record << pdf << '\n' << plot << '\n';
    good = pdf.rfind("pdf ok", 0) == 0 && plot.rfind("plot ok", 0) == 0;
  } else {
    record << "expected: -f <pdf> <plot file>\n";
  }

  // Whole or not at all, so that a reader never sees half a record.
  const fs::path folder = self.parent_path();
  {
    std::ofstream out(folder / "received.part", std::ios::binary | std::ios::trunc);
    out << record.str();
    if (!out) return 3;
  }
  fs::rename(folder / "received.part", folder / "received.txt", ec);
  if (ec) return 3;
  return good ? 0 : 1;
}
