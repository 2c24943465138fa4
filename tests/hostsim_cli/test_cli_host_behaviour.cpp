// The simulated host through the program, behaving as a user expects a host to: the save dialog
// refuses an answer in a missing folder, relative outputs stay where hostsim was started, its
// own files are never written through a planted link, nor left half-written in a file's place,
// and a program it starts does not hold its output open.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/pdf_check.h"

namespace {

namespace fs = std::filesystem;

class HostBehaviour : public CliTest {
 protected:
  fs::path Documents() const { return dir_ / "machine" / "C" / "Users" / "Public" / "Documents"; }
  fs::path Work() const { return Documents() / "Ostrivan"; }
  // Registers the companion program Send Extra hands over to.
  std::vector<std::string> Companion(const std::string& windowsPath) const {
    return {"--registry-value", "HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro\\path=" + windowsPath};
  }
};

TEST_F(HostBehaviour, ASaveAnswerInAMissingFolderIsRefusedAndTheRunFailsAtItsEnd) {
  auto arguments = SheetArguments();
  arguments.insert(arguments.end(), {"--click", "DAD_SavePltFile", "--save-answer",
                                     "C:\\Users\\Public\\Documents\\Missing\\job", "--click", "DAD_SavePltFile",
                                     "--save-answer", "C:\\Users\\Public\\Documents\\job"});
  const ProgramRun run = Hostsim(arguments);
  EXPECT_EQ(run.status, 1);
  const std::string refused =
      "the save answer 1 \"C:\\Users\\Public\\Documents\\Missing\\job\": the folder "
      "C:\\Users\\Public\\Documents\\Missing does not exist";
  EXPECT_NE(run.out.find("save dialog 1 (proposed \"\"): refused " + refused + "; the command saw a cancel\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.Messages(), "hostsim: the save dialog refused " + refused + "\n");
  EXPECT_FALSE(fs::exists(Documents() / "Missing"));
  // The next dialog takes its answer, and the run goes to its end.
  EXPECT_NE(run.out.find("save dialog 2 (proposed \"\"): answered with the save answer 2\n"), std::string::npos)
      << run.out;
  EXPECT_GT(fs::file_size(Documents() / "job.plt"), 0u);
  EXPECT_TRUE(fs::exists(dir_ / "out.json"));
}

// Send Extra makes the companion's folder the current one; relative outputs given on the command
// line still mean the folder hostsim was started in.
TEST_F(HostBehaviour, RelativeOutputsLandWhereHostsimWasStartedAfterSendExtra) {
  const fs::path start = dir_ / "start";
  const fs::path companion = dir_ / "machine" / "C" / "Tools";
  fs::create_directories(start);
  fs::create_directories(companion);
  std::vector<std::string> arguments{"--root", (dir_ / "machine").string(), "--plugin", "Velmora.cpg",
                                     "--document", Example().string(), "--click", "DAD_SendExtra",
                                     "--out-json", "out.json", "--out-png", "out.png", "--out-pdf", "out.pdf",
                                     "--call-log", "calls.txt"};
  const auto registered = Companion("C:\\Tools\\Absent.exe");
  arguments.insert(arguments.end(), registered.begin(), registered.end());
  const ProgramRun run = Hostsim(arguments, start);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const char* name : {"out.json", "out.png", "out.pdf", "calls.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(start / name));
    EXPECT_FALSE(fs::exists(companion / name));
    EXPECT_NE(run.out.find("wrote " + (start / name).string()), std::string::npos) << run.out;
  }
  EXPECT_EQ(pdfcheck::QpdfCheck(start / "out.pdf").exitCode, 0);
}

// hostsim's own temporary files (the PDF publisher's, the bitmap export's and the outputs') under
// the names they once had, taken beforehand by links to files outside the machine. The shell
// plants them with its own process id, which hostsim then runs under.
TEST_F(HostBehaviour, ALinkPlantedAtATemporaryNameIsNeitherWrittenThroughNorMovedIn) {
  WriteSettings("[Pirelon]\nOUTLINE_MODE=1\nOUTLINE_OFFSET=2\n");  // Create Outline by tracing
  fs::copy_file(SourceDir() / "examples" / "arrow-sticker.png", dir_ / "arrow-sticker.png");
  const fs::path document = WriteDocument(R"({"units": "mm", "page": {"width": 210, "height": 297}, "layers": [
    {"name": "Artwork", "shapes": [{"kind": "picture", "file": "arrow-sticker.png", "selected": 1,
                                    "x": 30, "y": 60, "width": 60, "height": 45}]}]})");
  fs::create_directories(Work());
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  const std::vector<std::pair<fs::path, std::string>> planted = {
      {Work(), ".publish-$$.part"}, {Work(), "RORADIZ.tif.part-$$"}, {dir_, ".publish-$$.part"},
      {dir_, "out.json.part-$$"},   {dir_, "out.png.part-$$"}};
  std::string script;
  for (std::size_t i = 0; i < planted.size(); ++i) {
    const fs::path victim = outside / ("file-" + std::to_string(i));
    std::ofstream(victim) << "not hostsim's " << i;
    script += "ln -s '" + victim.string() + "' \"" + planted[i].first.string() + "/" + planted[i].second + "\" && ";
  }
  std::vector<std::string> arguments{"-c", script + "exec \"$@\"", "bash", HOSTSIM_PROGRAM,
                                     "--root", (dir_ / "machine").string(), "--plugin", "Velmora.cpg",
                                     "--document", document.string(), "--click", "DAD_CreateOutline",
                                     "--click", "DAD_AddMarkCircle", "--click", "DAD_SendExtra", "--out-json",
                                     (dir_ / "out.json").string(),
                                     "--out-png", (dir_ / "out.png").string(), "--out-pdf",
                                     (dir_ / "out.pdf").string()};
  const auto registered = Companion("C:\\Tools\\Absent.exe");
  arguments.insert(arguments.end(), registered.begin(), registered.end());
  const ProgramRun run = Start("bash", arguments);
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  for (std::size_t i = 0; i < planted.size(); ++i)
    EXPECT_EQ(ReadFile(outside / ("file-" + std::to_string(i))), "not hostsim's " + std::to_string(i))
        << planted[i].second;
  for (const fs::path& file : {Work() / "RORADIZ.pdf", Work() / "RORADIZ.tif", dir_ / "out.json",
                               dir_ / "out.png", dir_ / "out.pdf"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << file << " is not a file of its own";
  for (const fs::path& pdf : {Work() / "RORADIZ.pdf", dir_ / "out.pdf"})
    EXPECT_EQ(pdfcheck::QpdfCheck(pdf).exitCode, 0) << pdf;
  EXPECT_EQ(Start("tiffinfo", {(Work() / "RORADIZ.tif").string()}).status, 0);
  // Nothing of hostsim's is left beside them; the planted links stay as they were.
  for (const fs::path& folder : {Work(), dir_})
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_TRUE(entry.is_symlink() || entry.path().extension() != ".part") << entry.path();
}

// Add QR Code steps the job counter under a mutex of the machine, which keeps a file of its own:
// no file of the run's, so not listed, and on no drive.
TEST_F(HostBehaviour, TheJobCountersMutexLeavesNoFileOfTheRun) {
  WriteSettings("[Pirelon]\nQRCODE=7\n");
  auto arguments = SheetArguments();
  arguments.insert(arguments.end(), {"--click", "DAD_AddQRCode", "--click", "DAD_AddQRCode"});
  const ProgramRun run = Hostsim(arguments);
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("files written under the root:\n  C:\\Users\\Public\\Documents\\Pirelon.ini  (" +
                         (Documents() / "Pirelon.ini").string() + ")\npage now"),
            std::string::npos)
      << run.out;
  EXPECT_NE(ReadFile(Documents() / "Pirelon.ini").find("QRCODE=9"), std::string::npos);
  std::vector<fs::path> onC;
  for (const auto& entry : fs::recursive_directory_iterator(dir_ / "machine" / "C"))
    if (!entry.is_directory() && !entry.is_symlink()) onC.push_back(entry.path());
  EXPECT_EQ(onC, std::vector<fs::path>{Documents() / "Pirelon.ini"});
}

// Two host windows on one machine: runs that load the plug-in, click Add QR Code and unload at the
// same moment each take a number of their own, and the settings file they all rewrite stays
// whole, every key once on a line of its own.
TEST_F(HostBehaviour, RunsAtOnceOnOneMachineKeepTheSettingsWholeAndTakeANumberEach) {
  constexpr int kRuns = 4, kRounds = 10;
  WriteSettings("[Pirelon]\r\nQRCODE=100\r\n");
  std::set<std::string> numbers;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> runs;
    for (int r = 0; r < kRuns; ++r) {
      const std::string run = "run" + std::to_string(r);
      const std::vector<std::string> arguments{"--root",       (dir_ / "machine").string(),
                                               "--plugin",     "Velmora.cpg",
                                               "--document",   Example().string(),
                                               "--click",      "DAD_AddQRCode",
                                               "--out-json",   (dir_ / (run + ".json")).string()};
      const pid_t pid = Launch(HOSTSIM_PROGRAM, arguments, {}, dir_ / (run + ".out"), dir_ / (run + ".err"));
      ASSERT_NE(pid, 0);
      runs.push_back(pid);
    }
    for (int r = 0; r < kRuns; ++r) {
      int status = 0;
      ASSERT_EQ(waitpid(runs[static_cast<std::size_t>(r)], &status, 0), runs[static_cast<std::size_t>(r)]);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round << ", run " << r;
      const std::string document = ReadFile(dir_ / ("run" + std::to_string(r) + ".json"));
      const auto layer = document.find("\"QR:");
      ASSERT_NE(layer, std::string::npos) << "no job layer";
      numbers.insert(document.substr(layer + 4, document.find('"', layer + 4) - layer - 4));
    }
  }
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kRuns * kRounds)) << "a job number drawn twice";
  EXPECT_EQ(*numbers.begin(), "101");
  EXPECT_EQ(*numbers.rbegin(), std::to_string(100 + kRuns * kRounds));

  const std::string settings = ReadFile(Documents() / "Pirelon.ini");
  static const std::regex line("\\[Pirelon\\]|[A-Z_0-9]+=[-0-9.A-Z]*");
  std::set<std::string> keys;
  for (std::size_t at = 0; at < settings.size();) {
    const std::size_t end = settings.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << "the file ends inside a line";
    const std::string text = settings.substr(at, end - at);
    EXPECT_TRUE(std::regex_match(text, line)) << "a torn line: " << text;
    EXPECT_TRUE(keys.insert(text.substr(0, text.find('='))).second) << "twice: " << text;
    at = end + 2;
  }
  EXPECT_NE(settings.find("\r\nQRCODE=" + std::to_string(100 + kRuns * kRounds) + "\r\n"), std::string::npos);
}

// A companion that stays running after hostsim ends: a pipe reading hostsim's output must close
// with hostsim all the same.
TEST_F(HostBehaviour, AProgramItStartsDoesNotHoldItsOutputOpen) {
  const fs::path lingering = dir_ / "machine" / "C" / "Tools" / "Lingers.exe";
  fs::create_directories(lingering.parent_path());
  std::ofstream(lingering) << "#!/bin/sh\nexec sleep 600\n";
  fs::permissions(lingering, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  std::vector<std::string> arguments{HOSTSIM_PROGRAM, "--root", (dir_ / "machine").string(), "--plugin",
                                     "Velmora.cpg", "--document", Example().string(), "--click", "DAD_SendExtra"};
  const auto registered = Companion("C:\\Tools\\Lingers.exe");
  arguments.insert(arguments.end(), registered.begin(), registered.end());

  int pipeEnds[2];
  ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  // A process group of its own, so that what it started can be ended with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  std::vector<char*> argv;
  for (auto& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, HOSTSIM_PROGRAM, &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipeEnds[1]);
  ASSERT_EQ(spawned, 0);

  // Read until the end of the pipe; once hostsim has ended, what is left must end it too.
  std::string output;
  bool ended = false, closed = false;
  int status = 0;
  while (!closed) {
    pollfd readable{pipeEnds[0], POLLIN, 0};
    if (poll(&readable, 1, ended ? 0 : 100) > 0) {
      char block[4096];
      const ssize_t got = read(pipeEnds[0], block, sizeof block);
      if (got > 0) output.append(block, static_cast<std::size_t>(got));
      closed = got <= 0;
    } else if (ended) {
      break;
    } else {
      ended = waitpid(pid, &status, WNOHANG) == pid;
    }
  }
  close(pipeEnds[0]);
  if (!ended) waitpid(pid, &status, 0);
  kill(-pid, SIGKILL);
  EXPECT_TRUE(closed) << "the started program still holds hostsim's output";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("program run (\"open\"): C:\\Tools\\Lingers.exe -f "), std::string::npos) << output;
  EXPECT_EQ(output.find("(not started)"), std::string::npos) << output;
}

// An output whose write fails part-way (at a file-size limit here, as on a full disk) leaves the
// file it was to replace as it was, and nothing of hostsim's beside it.
TEST_F(HostBehaviour, AnOutputWhoseWriteFailsLeavesTheOldFileAndNoPartFile) {
  // Kilobytes: below each output of the sample sheet (its JSON alone is 22 kB), above what the
  // run prints.
  const std::string limit = "8";
  for (const auto& [option, name] : {std::pair{"--out-json", "out.json"}, {"--out-png", "out.png"},
                                     {"--out-pdf", "out.pdf"}}) {
    SCOPED_TRACE(option);
    const fs::path folder = dir_ / std::string(option).substr(2);
    fs::create_directory(folder);
    const fs::path target = folder / name;
    const std::string old = std::string("the old ") + name;
    std::ofstream(target) << old;
    // SIGXFSZ ignored, so that the write fails with EFBIG instead of ending the program.
    const ProgramRun run = Start("bash", {"-c", "ulimit -f " + limit + " && trap '' XFSZ && exec \"$@\"", "bash",
                                          HOSTSIM_PROGRAM, "--root", (dir_ / "machine").string(), "--document",
                                          Example().string(), option, target.string()});
    EXPECT_EQ(run.status, 1);
    const std::string message = run.Messages();
    EXPECT_TRUE(message.starts_with("hostsim: cannot ")) << message;
    EXPECT_TRUE(message.ends_with(" " + target.string() + ": File too large\n")) << message;
    EXPECT_TRUE(ReadFile(target) == old) << "the old file was replaced";
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path());
    EXPECT_EQ(left, std::vector<fs::path>{target});
  }
}

// A sheet whose shapes fit in the memory the run may have, but whose JSON does not.
TEST_F(HostBehaviour, RunningOutOfMemoryForTheJsonIsAFailureNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer ends the program on any failed allocation";
#endif
  std::string shapes;
  for (int i = 0; i < 200000; ++i)
    shapes += std::string(i ? "," : "") + R"({"kind":"rectangle","x":)" + std::to_string(i % 200) + R"(,"y":)" +
              std::to_string(i / 200 % 280) + R"(,"width":1,"height":1})";
  const fs::path document =
      WriteDocument(R"({"units":"mm","page":{"width":210,"height":297},"layers":[{"name":"Art","shapes":[)" + shapes +
                    "]}]}");
  const auto limited = [&](std::uint64_t kilobytes, bool json) {
    std::vector<std::string> arguments{"-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$@\"", "bash",
                                       HOSTSIM_PROGRAM, "--root", (dir_ / "machine").string(), "--document",
                                       document.string()};
    if (json) arguments.insert(arguments.end(), {"--out-json", (dir_ / "out.json").string()});
    return Start("bash", arguments);
  };
  // The least memory, within a quarter, that opening the sheet takes.
  std::uint64_t limit = 128 << 10;
  int opened = limited(limit, false).status;
  for (; opened != 0 && limit < (16ull << 20); opened = limited(limit, false).status) limit += limit / 4;
  ASSERT_EQ(opened, 0) << "the sheet does not open in " << limit << " kB";
  const ProgramRun run = limited(limit, true);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.Messages(),
            "hostsim: cannot write " + (dir_ / "out.json").string() + ": not enough memory for the document's JSON\n");
  EXPECT_FALSE(fs::exists(dir_ / "out.json"));
}

}  // namespace
