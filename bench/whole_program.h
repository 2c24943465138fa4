#pragma once
// The `hostsim` program run as a user runs it, for the whole-program benchmarks: a label sheet
// written as a JSON document, Velmora with sorting, knife offset and overcut on, Save Plt File.
#include <cstddef>
#include <filesystem>
#include <string>

struct ProgramRunFigures {
  double seconds = 0;        // process start to exit
  double peakMegabytes = 0;  // the process's peak resident memory
  int status = -1;           // exit status, -1 when it did not exit normally
};

// Prepares `folder`: the sheet's document and a machine whose settings switch the job on.
void PrepareWholeProgramRun(const std::filesystem::path& folder, std::size_t labels, bool shuffled);

// Runs hostsim once in a folder prepared above; the plot file is left in place.
ProgramRunFigures RunWholeProgram(const std::filesystem::path& folder);

// The plot file the run writes.
std::filesystem::path WholeProgramPlotFile(const std::filesystem::path& folder);
