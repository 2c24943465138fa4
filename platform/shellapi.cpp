/*
 * Starts a program for ShellExecuteA as a real child process, never through a shell: Start checks
 * the verb, file and folder, SplitArguments splits the parameters by the Windows rules, and
 * ChildEnvironment sets the machine's root and code page. Every call, failed or not, is appended
 * to the machine state with its result.
 */
#include "platform/shellapi.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/bstr_t.h"
#include "platform/casefold.h"
#include "platform/machine_state.h"
#include "platform/utf8.h"

extern char** environ;

namespace machine {
// Blanks outside quotes separate arguments, and quotes toggle quoting and are dropped, so "" still
// yields an empty argument.
std::vector<std::u16string> SplitArguments(std::u16string_view text) {
  std::vector<std::u16string> args;
  std::size_t i = 0;
  const auto blank = [&](std::size_t k) { return text[k] == u' ' || text[k] == u'\t'; };
  while (true) {
    while (i < text.size() && blank(i)) ++i;
    if (i >= text.size()) return args;
    std::u16string arg;
    bool quoted = false;
    while (i < text.size() && (quoted || !blank(i))) {
      if (text[i] == u'\\') {
        // A run of n backslashes before a quote gives n/2 backslashes, and an odd n also makes the
        // quote literal: for a\\\"b, n is 3, giving one backslash and a literal quote, a\"b.
        // Backslashes not before a quote stay as they are.
        std::size_t n = 0;
        while (i < text.size() && text[i] == u'\\') ++n, ++i;
        if (i < text.size() && text[i] == u'"') {
          arg.append(n / 2, u'\\');
          if (n % 2) {
            arg.push_back(u'"');
            ++i;
          }
        } else {
          arg.append(n, u'\\');
        }
      } else if (text[i] == u'"') {
        // Inside quotes, a doubled quote is one literal quote and quoting continues.
        if (quoted && i + 1 < text.size() && text[i + 1] == u'"') {
          arg.push_back(u'"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg.push_back(text[i++]);
      }
    }
    args.push_back(std::move(arg));
  }
}
}  // namespace machine

namespace {
HINSTANCE AsResult(INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); }

// The machine's root and ANSI code page added to (or replacing them in) this process's environment.
std::vector<std::string> ChildEnvironment() {
  // Existing entries for either variable are dropped so the child sees exactly one of each.
  const std::string root = std::string(machine::kRootVariable) + "=";
  const std::string codePage = std::string(machine::kCodePageVariable) + "=";
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e)
    if (!std::string_view(*e).starts_with(root) && !std::string_view(*e).starts_with(codePage)) env.emplace_back(*e);
  env.push_back(root + machine::Root().string());
  env.push_back(codePage + std::to_string(GetACP()));
  return env;
}

INT_PTR Start(machine::ShellExecuteRecord& r, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory) {
  if (verb && !EqualNoCase(FromAnsi(verb), u"open")) return SE_ERR_NOASSOC;
  if (!file || !*file) return SE_ERR_FNF;
  const std::u16string wideFile = FromAnsi(file);
  if (wideFile.size() >= MAX_PATH) return SE_ERR_PNF;
  const auto program = machine::ToNative(wideFile);
  if (!program) return SE_ERR_PNF;
  // Set before the checks, so a recorded failure still shows which native program was meant.
  r.program = *program;
  struct stat st {};
  if (stat(program->c_str(), &st) != 0) return SE_ERR_FNF;
  if (!S_ISREG(st.st_mode)) return SE_ERR_NOASSOC;
  if (access(program->c_str(), X_OK) != 0) return SE_ERR_ACCESSDENIED;

  std::error_code ec;
  r.workingDirectory = std::filesystem::current_path(ec);
  if (directory && *directory) {
    const std::u16string wideDir = FromAnsi(directory);
    const auto dir = wideDir.size() < MAX_PATH ? machine::ToNative(wideDir) : std::nullopt;
    if (!dir || !std::filesystem::is_directory(*dir, ec)) return SE_ERR_PNF;
    r.workingDirectory = *dir;
  }

  for (const auto& arg : machine::SplitArguments(parameters ? FromAnsi(parameters) : u""))
    r.arguments.push_back(Utf16ToUtf8(arg).value_or(""));

  std::vector<std::string> argvText{program->string()};
  argvText.insert(argvText.end(), r.arguments.begin(), r.arguments.end());
  // These pointers point into argvText and envText, which must stay alive and unchanged until
  // posix_spawn returns.
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText = ChildEnvironment();
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, r.workingDirectory.c_str());
  // A started program lives on its own: it must not hold the host's streams (a pipe reading the
  // host's output would stay open until the program ends).
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program->c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // Only ENOENT maps to file not found; any other spawn error is reported as access denied.
  if (error != 0) return error == ENOENT ? SE_ERR_FNF : SE_ERR_ACCESSDENIED;
  r.pid = pid;
  // Any value above 32 means success to callers; the child is not waited for.
  return 42;
}
}  // namespace

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, INT show) {
  machine::ShellExecuteRecord r{owner,  verb ? verb : "",           file ? file : "",
                                parameters ? parameters : "", directory ? directory : "",
                                show,   {}, {}, {}, 0, 0};
  // Start fills the record's program, folder, arguments and pid as it goes, so the record is
  // stored only after it returns.
  r.result = Start(r, verb, file, parameters, directory);
  machine::detail::state().shellExecutes.push_back(r);
  return AsResult(r.result);
}
