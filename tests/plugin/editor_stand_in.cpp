// Stands in for the settings editor: records the arguments it was started with, one per line, in
// "arguments.txt" beside itself, written whole under another name first so a reader never sees
// half a file.
#include <unistd.h>

#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  {
    std::ofstream out(folder / "arguments.part");
    for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
  }
  std::filesystem::rename(folder / "arguments.part", folder / "arguments.txt");
  return 0;
}
