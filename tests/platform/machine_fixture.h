#pragma once
// A fresh simulated machine per test: its own root folder, every record cleared, and the
// process's current folder put back afterwards (SetCurrentDirectoryW really changes it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/machine.h"

class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedCwd_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-machine-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    machine::SetRoot(root_);
    machine::reset();
  }
  void TearDown() override {
    machine::reset();
    std::filesystem::current_path(savedCwd_);
    std::error_code ec;
    std::filesystem::permissions(root_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }

  // The native form of a path on drive C:, "Users/x.ini" for "C:\Users\x.ini".
  std::filesystem::path OnC(const std::string& relative) const { return root_ / "C" / relative; }

  static void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The read-only attribute as the machine sees it: no write bit for anyone.
  static void MakeReadOnly(const std::filesystem::path& path) {
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  }
  static std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path root_;
  std::filesystem::path savedCwd_;
};
