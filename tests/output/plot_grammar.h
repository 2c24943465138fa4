#pragma once
// A strict reader of the plot file's dialect, independent of the writer: it accepts exactly the
// forms the cutter knows (optional PS line, MD line, one body or strip blocks, the end
// "PU;!PG;"), numbers without leading zeros or "+", and nothing else: no blanks, no line breaks,
// no stray separators. What it reads back lets tests look at the file's parts.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace plotcheck {

struct PlotPoint {
  std::int64_t y;
  std::int64_t x;
  friend bool operator==(const PlotPoint&, const PlotPoint&) = default;
};

// One pen-up move and the pen-down run after it.
struct PenRun {
  int pen;  // the pen selected when the run is drawn (0 before any select)
  PlotPoint start;
  std::vector<PlotPoint> points;
};

struct PlotBlock {
  std::optional<std::vector<std::int64_t>> md;  // a strip block's own MD line
  std::vector<int> penSelects;
  std::vector<PenRun> runs;
  std::optional<std::int64_t> feed;  // a strip block's closing "PU<dy>,0;" before "PG;"
};

struct PlotFile {
  std::optional<std::vector<std::string>> ps;  // its fields as written (the job number is text)
  std::vector<std::int64_t> md;
  std::vector<PlotBlock> blocks;  // one for a single body, one per strip otherwise
  bool strips = false;

  // Pages as a plotter counts them: one per "PG;" and the last one ended by "!PG;".
  std::size_t Pages() const { return strips ? blocks.size() + 1 : 1; }
  // The pens selected anywhere, 0 left out.
  std::set<int> SelectedPens() const;
};

// The file read back, or the reason why it is not one.
struct PlotReading {
  std::optional<PlotFile> file;
  std::string error;  // with the offset where reading stopped
};
// Each edition's headers: Velmora's codes 3 to 7, its PS line optional and strips for rows of
// marks; Quenrix's codes 3, 8 and 9, its PS line always there and no strips.
enum class Dialect { Velmora, Quenrix };
PlotReading ReadPlotFile(std::string_view text, Dialect dialect = Dialect::Velmora);

// What hp2xx said of a file: it must read every command but MD (which it does not know),
// with no unexpected events.
struct Hp2xxReport {
  int exitCode = -1;
  std::size_t pages = 0;
  std::set<int> pens;
  long ignored = -1;
  long unexpected = -1;
  std::string log;
};
// hp2xx reads the file through scripts/hp2xx.sh, as every hp2xx run of the project does.
Hp2xxReport RunHp2xx(const std::string& path);

}  // namespace plotcheck
