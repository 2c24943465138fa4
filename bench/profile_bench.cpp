// The settings functions on a settings file of about 1 MB (the plug-in's own section first,
// then thousands of foreign sections, as a file shared with other programs may grow): the
// plug-in's LoadSettings (every key of its table), one key read, one key written, and a first
// read that has to parse the file. Then what a run does with a file padded with blank lines:
// the load, Add QR Code and the unload.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "marks/job_counter.h"
#include "platform/machine.h"
#include "platform/profile.h"
#include "plugin/settings_file.h"
#include "editions/velmora/velmora_edition.h"
#include "plugin/vgapp_plugin.h"

namespace {

constexpr char16_t kIni[] = u"C:\\Users\\Public\\Documents\\Pirelon.ini";

// Arg 0: the file was just written, so its bytes are compared on every read; arg 1: it has
// settled (not modified for a few seconds), so its times alone say it is unchanged.
class LargeSettingsFile {
 public:
  explicit LargeSettingsFile(const benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavro-profile-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    machine::SetRoot(root_);
    const auto path = *machine::ToNative(kIni);
    std::filesystem::create_directories(path.parent_path());
    std::string text = "[Pirelon]\r\nLANGUAGE=EN\r\nTOP_BLANK=9.000000\r\n";
    for (int i = 0; text.size() < 1'000'000; ++i)
      text += "[Other" + std::to_string(i) + "]\r\nName=a value of some length " + std::to_string(i) + "\r\nFlag=1\r\n";
    std::ofstream(path, std::ios::binary) << text;
    bytes_ = text.size();
    if (state.range(0) == 1) std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  }
  ~LargeSettingsFile() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::size_t bytes() const { return bytes_; }

 private:
  std::filesystem::path root_;
  std::size_t bytes_ = 0;
};

void LoadSettingsOfLargeFile(benchmark::State& state) {
  LargeSettingsFile file(state);
  VGCore::IVGAppPlugin* object = nullptr;
  AttachPluginFor(VelmoraEdition(), &object);
  auto* plugin = static_cast<CVGAppPlugin*>(object);
  const std::size_t parses = machine::ProfileParseCount();
  for (auto _ : state) LoadSettings(*plugin);
  state.counters["parses"] = static_cast<double>(machine::ProfileParseCount() - parses);
  state.counters["bytes"] = static_cast<double>(file.bytes());
  plugin->Release();
}

void ReadOneKey(benchmark::State& state) {
  LargeSettingsFile file(state);
  char16_t buffer[64];
  for (auto _ : state)
    benchmark::DoNotOptimize(GetPrivateProfileStringW(u"Pirelon", u"TOP_BLANK", u"", buffer, 64, kIni));
}

void FirstReadParses(benchmark::State& state) {
  LargeSettingsFile file(state);
  char16_t buffer[64];
  for (auto _ : state) {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, kIni);  // drop the parse kept
    benchmark::DoNotOptimize(GetPrivateProfileStringW(u"Pirelon", u"TOP_BLANK", u"", buffer, 64, kIni));
  }
}

void WriteOneKey(benchmark::State& state) {
  LargeSettingsFile file(state);
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    WritePrivateProfileStringW(u"Pirelon", u"TOP_BLANK", flip ? u"1.000000" : u"2.000000", kIni);
  }
}

// The load's LoadSettings, Add QR Code's LoadSettings and job counter, and the unload's
// SaveSettings on "[Pirelon]", one key and then arg 0 blank lines: every key the unload adds goes
// in front of all of them. Each run starts from that file as another program left it.
void LoadAddQRCodeUnloadOfPaddedFile(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-profile-bench-XXXXXX").string();
  const std::filesystem::path root = mkdtemp(pattern.data());
  machine::SetRoot(root);
  const auto path = *machine::ToNative(kIni);
  std::filesystem::create_directories(path.parent_path());
  std::string text = "[Pirelon]\r\nMYKEY=keep-this-value\r\n";
  for (std::int64_t i = 0; i < state.range(0); ++i) text += "\r\n";
  VGCore::IVGAppPlugin* object = nullptr;
  AttachPluginFor(VelmoraEdition(), &object);
  auto* plugin = static_cast<CVGAppPlugin*>(object);
  const std::size_t parses = machine::ProfileParseCount();
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // not just now: another program's file
    state.ResumeTiming();
    LoadSettings(*plugin);
    LoadSettings(*plugin);
    benchmark::DoNotOptimize(AdvanceJobCounter(plugin->edition));
    SaveSettings(*plugin);
  }
  state.counters["parses"] = benchmark::Counter(static_cast<double>(machine::ProfileParseCount() - parses),
                                                benchmark::Counter::kAvgIterations);
  state.counters["bytes"] = static_cast<double>(text.size());
  plugin->Release();
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

// 1,000 writes of one key by one process to a settings file of the plug-in's size, each a call of
// its own with the file to itself.
void ThousandWritesToASmallFile(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavro-profile-bench-XXXXXX").string();
  const std::filesystem::path root = mkdtemp(pattern.data());
  machine::SetRoot(root);
  const auto path = *machine::ToNative(kIni);
  std::filesystem::create_directories(path.parent_path());
  std::string text = "[Pirelon]\r\n";
  for (int i = 0; i < 30; ++i) text += "KEY" + std::to_string(i) + "=" + std::to_string(i) + ".000000\r\n";
  std::ofstream(path, std::ios::binary) << text;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const std::string value = std::to_string(50000000 + i);
      const std::u16string wide(value.begin(), value.end());
      benchmark::DoNotOptimize(WritePrivateProfileStringW(u"Pirelon", u"QRCODE", wide.c_str(), kIni));
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace

BENCHMARK(ThousandWritesToASmallFile)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAddQRCodeUnloadOfPaddedFile)->Arg(0)->Arg(65536)->Arg(262144)->Arg(2097152)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSettingsOfLargeFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadOneKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstReadParses)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteOneKey)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
