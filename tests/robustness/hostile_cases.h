#pragma once
// The inputs of the fuzz net: documents mutated from a base, documents of extreme geometry,
// and hostile settings files, each made from a seed so that a failing case can be made again.
#include <cstdint>
#include <optional>
#include <random>
#include <string>

namespace robustness {

enum class SettingsForm {
  None,    // no settings file: the defaults
  File,    // the text below
  Folder,  // a folder where the settings file should be
  Fifo,    // a FIFO where the settings file should be
};

struct HostileCase {
  std::string name;
  std::string document;  // the document file's text, not always valid JSON
  SettingsForm settingsForm = SettingsForm::None;
  std::string settings;  // the settings file's text for SettingsForm::File
  // A link planted in the plot file's folder, under this name, to a file outside the root.
  std::optional<std::string> plantedLink;
  // The run must end with status 0 and a plot file (cases that are valid, however extreme).
  bool plotRequired = false;
  // The run must refuse the document with hostsim's message naming this place.
  std::optional<std::string> refusal;
};

using Random = std::mt19937_64;

// The base documents: the sample sheet and a small page of cut paths of every kind.
std::string SampleSheetDocument();
std::string SmallCutDocument();

// A document mutated from one of the bases: numbers replaced by huge, negative, tiny, NaN-like
// and string values, members dropped or retyped, shapes repeated or nested deep, long strings,
// unknown kinds, flipped bytes.
std::string MutatedDocument(Random& random);
// A valid document whose cut paths lie far out, are tiny or huge, dashed to extremes.
std::string ExtremeGeometryDocument(Random& random);
// A settings file of junk, huge and non-finite numbers, tiny and huge lengths, long lines.
std::string HostileSettings(Random& random);

// Case number `index` of the seeded series.
HostileCase SeededCase(std::uint64_t seed, std::uint64_t index);

}  // namespace robustness
