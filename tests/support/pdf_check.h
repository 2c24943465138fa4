#pragma once
// Outside checks of PDF files: qpdf's structure check, pdfinfo's page count, page size and
// author, and a picture of a page rendered by pdftoppm.
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace pdfcheck {

struct ToolRun {
  int exitCode = -1;
  std::string output;  // stdout and stderr
};

// Paths are quoted for the shell; the tests' own paths hold no single quote.
inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

inline ToolRun Run(const std::string& command) {
  ToolRun run;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return run;
}

inline ToolRun QpdfCheck(const std::filesystem::path& pdf) { return Run("qpdf --check " + Quoted(pdf)); }

struct PdfInfo {
  int pages = 0;
  double widthPoints = 0;
  double heightPoints = 0;
  std::optional<std::string> author;
  std::string log;
};

// The page count, the author, and the size of the given page.
inline PdfInfo ReadPdfInfo(const std::filesystem::path& pdf, int page = 1) {
  PdfInfo info;
  const ToolRun run =
      Run("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(pdf));
  info.log = run.output;
  if (run.exitCode != 0) return info;
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string key = line.substr(0, colon);
    const auto start = line.find_first_not_of(' ', colon + 1);
    const std::string value = start == std::string::npos ? std::string() : line.substr(start);
    if (key == "Pages") info.pages = std::stoi(value);
    if (key == "Author") info.author = value;
    if (key.starts_with("Page") && key.ends_with("size"))
      std::sscanf(value.c_str(), "%lf x %lf", &info.widthPoints, &info.heightPoints);
  }
  return info;
}

struct Rgb {
  int r, g, b;
  bool IsWhite() const { return r > 240 && g > 240 && b > 240; }
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::string log;
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // The pixel under a point given in millimetres from the page's top-left corner.
  Rgb AtMm(double xMm, double yMm, double pixelsPerMm) const {
    return At(static_cast<int>(xMm * pixelsPerMm), static_cast<int>(yMm * pixelsPerMm));
  }
};

// Page 1 rendered by pdftoppm at `dpi`, without anti-aliasing; an empty picture on failure.
inline Picture RenderFirstPage(const std::filesystem::path& pdf, const std::filesystem::path& folder, int dpi) {
  Picture picture;
  const std::filesystem::path stem = folder / "rendered";
  const ToolRun run = Run("pdftoppm -singlefile -f 1 -l 1 -r " + std::to_string(dpi) +
                          " -aa no -aaVector no " + Quoted(pdf) + " " + Quoted(stem));
  picture.log = run.output;
  if (run.exitCode != 0) return picture;
  std::ifstream in(stem.string() + ".ppm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.width >> picture.height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255 || picture.width <= 0 || picture.height <= 0) return Picture{};
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
  if (!in) return Picture{};
  return picture;
}

}  // namespace pdfcheck
