#pragma once
// Reading back what the editor stand-in (editor_stand_in.cpp) was started with. It writes its
// arguments before it exits, so waiting for the process takes the place of polling for the file.
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/machine.h"

// The arguments of the editor that the latest ShellExecute started from `editorFolder`, one per
// line; none when nothing was started.
inline std::vector<std::string> StartedEditorArguments(const std::filesystem::path& editorFolder) {
  const auto& starts = machine::ShellExecutes();
  if (!starts.empty() && starts.back().pid > 0) waitpid(starts.back().pid, nullptr, 0);
  std::ifstream in(editorFolder / "arguments.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}
