/*
 * Gives each test a fresh simulated machine rooted in its own temporary folder. The constructor
 * creates that folder with C/Users/Public/Documents inside, points the machine layer at it and
 * clears its records. The destructor clears them again and deletes the folder. The settings
 * helpers read and write Pirelon.ini in the public documents folder as raw bytes, so CRLF line
 * ends pass through unchanged.
 */
#include "machine_root.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

MachineRoot::MachineRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-plugin-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place. If it fails, the test is marked failed, but the
  // unchanged pattern is still used as the root.
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "no temporary folder";
  root_ = pattern;
  std::filesystem::create_directories(root_ / "C" / "Users" / "Public" / "Documents");
  machine::SetRoot(root_);
  machine::reset();
}

MachineRoot::~MachineRoot() {
  machine::reset();
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when the folder cannot be removed.
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path MachineRoot::Native(std::u16string_view windowsPath) const {
  const auto native = machine::ToNative(windowsPath);
  EXPECT_TRUE(native.has_value());
  // A Windows path that has no native mapping fails the expectation and falls back to the root, so
  // callers still get a usable path.
  return native.value_or(root_);
}

std::filesystem::path MachineRoot::SettingsFile() const {
  return root_ / "C" / "Users" / "Public" / "Documents" / "Pirelon.ini";
}

std::string MachineRoot::ReadSettingsFile() const {
  std::ifstream in(SettingsFile(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void MachineRoot::WriteSettingsFile(const std::string& text) const {
  std::ofstream(SettingsFile(), std::ios::binary) << text;
}
