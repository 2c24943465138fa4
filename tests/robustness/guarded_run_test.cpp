// The fuzz net's guard: a hang is the program's own CPU time running out, or a wait without
// work far beyond it; a program that is slow only because it waits for a while is no hang.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "guarded_run.h"

namespace {

namespace fs = std::filesystem;
using namespace robustness;

class GuardedRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tavro-guard-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  RunOutcome Shell(const std::string& script, int cpuSeconds, int wallSeconds) const {
    RunLimits limits;
    limits.cpuSeconds = cpuSeconds;
    limits.wallSeconds = wallSeconds;
    return RunGuarded({"/bin/sh", "-c", script}, dir_, limits);
  }
  fs::path dir_;
};

TEST_F(GuardedRunTest, AProgramThatWorksWithoutEndRunsOutOfCpuTime) {
  const RunOutcome run = Shell("while :; do :; done", 1, 600);
  EXPECT_EQ(run.hang, "no end within 1 s of CPU time");
  EXPECT_GT(run.cpuSeconds, 0.5);
}

TEST_F(GuardedRunTest, AProgramThatWaitsLongerThanItsCpuTimeIsNoHang) {
  const RunOutcome run = Shell("sleep 3; echo done", 1, 600);
  EXPECT_EQ(run.hang, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "done\n");
}

TEST_F(GuardedRunTest, AProgramThatWaitsWithoutEndMeetsTheWallClockBound) {
  const RunOutcome run = Shell("sleep 600", 60, 1);
  EXPECT_TRUE(run.hang.starts_with("no end within 1 s of wall-clock time")) << run.hang;
  EXPECT_EQ(run.signal, SIGKILL);
}

}  // namespace
