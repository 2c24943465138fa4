/*
 * Reads plot text back with a strict grammar so tests can check what the writer produced. Reader
 * is a cursor over the text: it matches literals and numbers and throws runtime_error with the
 * offset and the next characters. Read checks the optional or required PS line, the MD line and
 * either one body or numbered strip blocks, then requires the closing "PU;!PG;". ReadPlotFile
 * turns any throw into an error string. RunHp2xx runs hp2xx through a bash script, and its regex
 * scans collect pages, pens, ignored commands and unexpected events from the log.
 */
#include "plot_grammar.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <vector>

// The current environment, passed on to posix_spawnp.
extern char** environ;

namespace plotcheck {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool AtEnd() const { return at_ == text_.size(); }
  // substr stops at the end of the text, so a literal running past the end compares unequal.
  bool Peek(std::string_view literal) const { return text_.substr(at_, literal.size()) == literal; }
  void Expect(std::string_view literal) {
    if (!Peek(literal)) Fail("expected \"" + std::string(literal) + "\"");
    at_ += literal.size();
  }
  // Advances only on a match, so a failed Take leaves the cursor where it was.
  bool Take(std::string_view literal) {
    if (!Peek(literal)) return false;
    at_ += literal.size();
    return true;
  }
  // -?(0|[1-9][0-9]*), never "-0", within 64 bits.
  std::int64_t Number() {
    const std::size_t start = at_;
    const bool negative = Take("-");
    // After an optional minus sign a digit must follow, so "-" alone or "+5" fails here.
    if (at_ == text_.size() || text_[at_] < '0' || text_[at_] > '9') Fail("expected a number");
    // Rejects a 0 followed by another digit, such as "07", while a lone "0" passes.
    if (text_[at_] == '0' && at_ + 1 < text_.size() && text_[at_ + 1] >= '0' && text_[at_ + 1] <= '9') {
      Fail("leading zero");
    }
    std::int64_t value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      // Counting from the number's start, sign included, lets a positive number have 19 digits and
      // a negative one 18.
      if (at_ - start > 18) Fail("number too long");
      value = value * 10 + (text_[at_++] - '0');
    }
    // "-0" is read fully and only then rejected.
    if (negative && value == 0) Fail("negative zero");
    return negative ? -value : value;
  }
  // Returns the digits as text, so leading zeros survive, as the job number needs.
  std::string Digits() {
    const std::size_t start = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ == start) Fail("expected digits");
    return std::string(text_.substr(start, at_ - start));
  }
  PlotPoint Point() {
    // The first number is y and the second x, in PlotPoint's field order.
    const std::int64_t y = Number();
    Expect(",");
    return {y, Number()};
  }
  // "PU<n>,0;PG;": the feed that ends a strip block, not a path.
  bool AtStripFeed() {
    // A lookahead that always restores the cursor; a Fail from Number inside it counts only as
    // "not a feed".
    const std::size_t saved = at_;
    bool feed = false;
    if (Take("PU")) {
      try {
        Number();
        feed = Take(",0;PG;");
      } catch (const std::runtime_error&) {
        feed = false;
      }
    }
    at_ = saved;
    return feed;
  }
  [[noreturn]] void Fail(const std::string& what) const {
    // Shows at most the 24 characters from the offset, fewer near the end.
    throw std::runtime_error(what + " at offset " + std::to_string(at_) + ": \"" +
                             std::string(text_.substr(at_, 24)) + "\"");
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// Pen selects and paths up to what ends the body ("PU;" or "SP2;" when asked to stop there).
void ReadRuns(Reader& in, PlotBlock& block, int& pen, bool stopAtPen2) {
  for (;;) {
    // "SP2;" is left unread, so the caller can expect it and record pen 2 itself.
    if (stopAtPen2 && in.Peek("SP2;")) return;
    if (in.Take("SP")) {
      const std::int64_t selected = in.Number();
      // Pens 0 to 8; each select is recorded and sets the pen for the runs after it.
      if (selected < 0 || selected > 8) in.Fail("pen out of range");
      in.Expect(";");
      pen = static_cast<int>(selected);
      block.penSelects.push_back(pen);
      continue;
    }
    // "PU;" or a strip feed ends the body without being consumed.
    if (in.Peek("PU;") || in.AtStripFeed()) return;
    if (!in.Take("PU")) in.Fail("expected a pen select or a path");
    // A run is "PU<y>,<x>;PD" followed by one or more comma-separated points and ";".
    PenRun run{pen, in.Point(), {}};
    in.Expect(";PD");
    run.points.push_back(in.Point());
    while (in.Take(",")) run.points.push_back(in.Point());
    in.Expect(";");
    block.runs.push_back(std::move(run));
  }
}

std::vector<std::int64_t> NumbersUntilSemicolon(Reader& in, std::size_t min, std::size_t max) {
  std::vector<std::int64_t> values{in.Number()};
  while (in.Take(",")) values.push_back(in.Number());
  in.Expect(";");
  // The count is checked only after the ";" is read, so the error offset follows the line.
  if (values.size() < min || values.size() > max) in.Fail("wrong number of fields");
  return values;
}

// The job number's field and the QR code's size and centre after it.
void ReadJobFields(Reader& in, std::vector<std::string>& fields) {
  in.Expect(",");
  // The job number stays as text of one to ten digits, followed by three signed numbers.
  const std::string job = in.Digits();
  if (job.size() > 10) in.Fail("job number longer than ten digits");
  fields.push_back(job);
  for (int i = 0; i < 3; ++i) {
    in.Expect(",");
    fields.push_back(std::to_string(in.Number()));
  }
}

bool KnownCode(std::int64_t code, Dialect dialect) {
  if (dialect == Dialect::Quenrix) return code == 3 || code == 8 || code == 9;
  return code >= 3 && code <= 7;
}

PlotFile Read(std::string_view text, Dialect dialect) {
  Reader in(text);
  PlotFile file;
  // Quenrix files must begin with the PS line; for Velmora it may be missing.
  if (dialect == Dialect::Quenrix && !in.Peek("PS")) in.Fail("expected the PS line");
  if (in.Take("PS")) {
    std::vector<std::string> fields;
    // Five comma-separated numbers, the last being the code that decides which fields follow.
    for (int i = 0; i < 5; ++i) {
      fields.push_back(std::to_string(in.Number()));
      if (i < 4) in.Expect(",");
    }
    const std::string& code = fields.back();
    if (!KnownCode(std::stoll(code), dialect)) {
      in.Fail("unknown PS code " + code);
    } else if (code == "3" || code == "8") {
      // The page without marks, or the mark frame without a job: nothing more.
    } else if (code == "9") {
      ReadJobFields(in, fields);
    } else if (code == "4" || code == "6") {
      in.Expect(",");
      fields.push_back(std::to_string(in.Number()));
    } else {  // 5 or 7
      in.Expect(",");
      fields.push_back(std::to_string(in.Number()));
      ReadJobFields(in, fields);
    }
    in.Expect(";");
    file.ps = fields;
  }
  // md holds the numbers after "MD0,0,": height-like values, the code at index 2 and, with strips,
  // their count at index 3.
  in.Expect("MD0,0,");
  file.md = NumbersUntilSemicolon(in, 3, 4);
  const std::int64_t code = file.md[2];
  if (!KnownCode(code, dialect)) in.Fail("unknown MD code");
  // Compares the PS code as text with the MD code, both written by to_string.
  if (file.ps && (*file.ps)[4] != std::to_string(code)) in.Fail("PS and MD codes differ");
  // A fourth MD number means strips, which only Velmora codes 4 and 5 allow.
  file.strips = file.md.size() == 4;
  if (file.strips && (dialect != Dialect::Velmora || (code != 4 && code != 5))) in.Fail("strips need code 4 or 5");

  if (!file.strips) {
    in.Expect("IN;PA;");
    PlotBlock block;
    int pen = 0;
    // Code 3 has no pen selects of its own: runs may come before any select with pen 0.
    if (code == 3) {
      ReadRuns(in, block, pen, false);
    } else {
      in.Expect("SP1;");
      block.penSelects.push_back(pen = 1);
      ReadRuns(in, block, pen, true);
      in.Expect("SP2;");
      block.penSelects.push_back(pen = 2);
      ReadRuns(in, block, pen, false);
      // Any select beyond SP1 and SP2 makes the count differ from two.
      if (block.penSelects.size() != 2) in.Fail("pen select inside a mark body");
    }
    file.blocks.push_back(std::move(block));
  } else {
    if (file.md[3] < 1) in.Fail("no strips");
    for (std::int64_t i = 0; i < file.md[3]; ++i) {
      PlotBlock block;
      in.Expect("MD0,0,");
      block.md = NumbersUntilSemicolon(in, 3, 3);
      // Strips are numbered from 0 in order, so the third of three strips must carry 2.
      if ((*block.md)[2] != i) in.Fail("strip numbers out of order");
      in.Expect("IN;PA;SP1;");
      int pen = 1;
      block.penSelects.push_back(1);
      ReadRuns(in, block, pen, true);
      in.Expect("SP2;");
      block.penSelects.push_back(pen = 2);
      ReadRuns(in, block, pen, false);
      if (block.penSelects.size() != 2) in.Fail("pen select inside a strip");
      in.Expect("PU");
      block.feed = in.Number();
      // The feed after a strip must equal the first number of that strip's MD line.
      if (*block.feed != (*block.md)[0]) in.Fail("strip feed differs from its height");
      in.Expect(",0;PG;");
      file.blocks.push_back(std::move(block));
    }
  }
  // The file ends with "PU;!PG;" and nothing after it.
  in.Expect("PU;!PG;");
  if (!in.AtEnd()) in.Fail("text after the end");
  return file;
}

}  // namespace

std::set<int> PlotFile::SelectedPens() const {
  std::set<int> pens;
  for (const PlotBlock& block : blocks) {
    for (int pen : block.penSelects) {
      // Pen 0 stands for no select, so it is never reported.
      if (pen != 0) pens.insert(pen);
    }
  }
  return pens;
}

PlotReading ReadPlotFile(std::string_view text, Dialect dialect) {
  try {
    return {Read(text, dialect), {}};
  } catch (const std::exception& e) {
    return {std::nullopt, e.what()};
  }
}

Hp2xxReport RunHp2xx(const std::string& path) {
  Hp2xxReport report;
  // Through the project's one way of running hp2xx, which keeps its file names short.
  const std::string logPath = path + ".hp2xx.log", outPath = path + ".hp2xx.hpgl";
  std::vector<std::string> arguments = {"bash", TAVRO_HP2XX_SCRIPT, path, outPath, "-m", "hpgl"};
  std::vector<char*> argv;
  // argv points into the strings held by arguments, which must stay alive until the spawn.
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdin comes from /dev/null; stdout goes to the truncated log and stderr duplicates it, so the
  // log holds both.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int status = 0;
  // Waits only when the spawn succeeded.
  if (posix_spawnp(&pid, "bash", &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
  // With no child started (pid still 0), or a child that did not exit normally, the exit code is
  // -1.
  report.exitCode = pid != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(logPath);
  // A log that could not be opened reads as empty, so every count stays at its starting value.
  report.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::remove(logPath.c_str());
  std::remove(outPath.c_str());

  // hp2xx reports each page as it goes: the last page count is the number of pages, and the
  // commands it ignored add up over the pages.
  const std::regex pages(R"(Max\. number of pages: (\d+))");
  const std::regex pens(R"(Pens used: ([0-9 ]*))");
  const std::regex ignored(R"(HPGL command\(s\) ignored: (\d+))");
  const std::regex unexpected(R"(Unexpected event\(s\):\s+(\d+))");
  // Set to 0 here, while the header starts them at -1, so the sums below count from zero.
  report.ignored = 0;
  report.unexpected = 0;
  for (auto it = std::sregex_iterator(report.log.begin(), report.log.end(), pages); it != std::sregex_iterator();
       ++it) {
    // Each match overwrites the count, so the last page report wins; with no match it stays 0.
    report.pages = std::stoul((*it)[1]);
  }
  for (auto it = std::sregex_iterator(report.log.begin(), report.log.end(), pens); it != std::sregex_iterator();
       ++it) {
    std::istringstream numbers((*it)[1]);
    // The list is space-separated, and the set merges the pens over all pages.
    for (int pen; numbers >> pen;) report.pens.insert(pen);
  }
  for (auto it = std::sregex_iterator(report.log.begin(), report.log.end(), ignored); it != std::sregex_iterator();
       ++it) {
    report.ignored += std::stol((*it)[1]);
  }
  for (auto it = std::sregex_iterator(report.log.begin(), report.log.end(), unexpected);
       it != std::sregex_iterator(); ++it) {
    // \s+ lets the count follow on the next line; the counts are added over all pages.
    report.unexpected += std::stol((*it)[1]);
  }
  return report;
}

}  // namespace plotcheck
