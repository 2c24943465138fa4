#pragma once
// The command line of `hostsim`.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace hostsim_cli {

struct Options {
  bool help = false;
  std::filesystem::path root;        // the simulated machine's root folder (drive C: is root/C)
  std::filesystem::path document;    // the document file to open
  std::string plugin;                // a file name in the program's Plugins64 folder, or a path
  std::filesystem::path pluginsDir;  // built products linked into Plugins64; empty: beside the program
  std::vector<std::string> clicks;   // command identifiers, clicked in order
  std::vector<std::string> saveAnswers;  // Windows paths the save dialogs answer, in order
  UINT codePage = 1252;
  // "KEY\NAME=TEXT": string values put into the machine's registry before the run.
  std::vector<std::string> registryValues;
  std::filesystem::path outJson;
  std::filesystem::path outPng;
  std::filesystem::path callLog;  // every host call of the run, one a line; empty: none recorded
  // Steps on the plug-in's open dialog, each taken after the clicks given before it.
  struct DialogStep {
    enum class Kind { Text, Tick, Choose, Click, Picture };
    Kind kind;
    int control = 0;     // the control's id; none for a picture
    std::string value;   // the text, the list index or the picture file
    std::size_t afterClicks = 0;
  };
  std::vector<DialogStep> dialogSteps;
  double pngScale = 4;  // pixels per mm of the page picture
  std::filesystem::path outPdf;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws UsageError for an unknown option, a missing value or a missing required option.
Options ParseOptions(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace hostsim_cli
