#pragma once
// A fresh simulated machine for one test: its own root folder with the public documents
// folder in place, every machine record cleared, removed again at the end.
#include <filesystem>
#include <string>

#include "platform/machine.h"

class MachineRoot {
 public:
  MachineRoot();
  ~MachineRoot();
  MachineRoot(const MachineRoot&) = delete;
  MachineRoot& operator=(const MachineRoot&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // The native path of a Windows path on this machine.
  std::filesystem::path Native(std::u16string_view windowsPath) const;
  std::filesystem::path SettingsFile() const;
  std::string ReadSettingsFile() const;
  void WriteSettingsFile(const std::string& text) const;

 private:
  std::filesystem::path root_;
};
