// A small program for the start tests. It writes its working folder and arguments, one a line,
// to "<machine root>/started.txt" (the root comes from the environment of ShellExecuteA), then
// exits; with the single argument "--code-page" it records instead the machine's ANSI code page from
// that environment, and with "--linger" it stays alive for up to 20 seconds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--linger") == 0) {
    sleep(20);
    return 0;
  }
  const char* root = std::getenv("TAVRO_MACHINE_ROOT");
  if (!root) return 2;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return 3;
  const std::string path = std::string(root) + "/started.txt";
  const std::string partial = path + ".part";
  FILE* out = std::fopen(partial.c_str(), "w");
  if (!out) return 4;
  if (argc == 2 && std::strcmp(argv[1], "--code-page") == 0) {
    const char* codePage = std::getenv("TAVRO_ANSI_CODE_PAGE");
    std::fprintf(out, "%s\n", codePage ? codePage : "(none)");
  } else {
    std::fprintf(out, "%s\n", cwd);
    for (int i = 1; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  }
  std::fclose(out);
  return std::rename(partial.c_str(), path.c_str()) == 0 ? 0 : 5;
}
