// Every host call of Quenrix's commands (the repeated rounds of a loop once) failed in turn on a
// page marked by Add Mark Rt: the host always hears S_OK, batch mode ends off, no message is
// shown, and the next run goes exactly as a run without failure. Create Outline runs in both modes
// on a selected picture and rectangle of a machine without the work folder; Send Extra finds a
// companion registered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editions/quenrix/quenrix_edition.h"
#include "hostsim/handles.h"
#include "platform/machine.h"
#include "support/calls_to_fail.h"
#include "support/recording_application.h"
#include "tests/plugin/invoke_helpers.h"
#include "tests/plugin/machine_root.h"
#include "tests/plugin/plugin_handle.h"

namespace {

struct SweepCase {
  const char* name;
  const char16_t* command;
  const char* settings = "";  // lines of Quenrix.ini
  bool selectsArtwork = false;
};

void PrintTo(const SweepCase& c, std::ostream* out) { *out << c.name; }

class QuenrixSweep : public testing::TestWithParam<SweepCase> {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(machine_.Native(u"C:\\jobs"));
    std::ofstream(machine_.Native(u"C:\\Users\\Public\\Documents\\Quenrix.ini"))
        << "[Quenrix]\n" << GetParam().settings;
    machine::SetRegistryString(u"HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro", u"path", u"C:\\Tools\\Cutter.exe");
    document_ = app_->OpenDocument(8.27, 11.69);
    if (GetParam().selectsArtwork) AddArtwork(*document_->pages.front()->FindLayer(u"Layer 1"));
    ASSERT_EQ(plugin_->OnLoad(host_), S_OK);
    SendEvent(*plugin_, host_events::kDocumentOpened);
    ASSERT_EQ(RunCommand(*plugin_, u"KVX_AddMarkRt"), S_OK);
  }
  void TearDown() override { plugin_->OnUnload(); }

  // A picture with a dark square in it and a filled rectangle, 6 mm or so each.
  void AddArtwork(hostsim::Layer& layer) {
    auto raster = std::make_shared<hostsim::Raster>(40, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        std::uint8_t* p = raster->Pixel(x, y);
        p[0] = p[1] = p[2] = x > 8 && y > 8 && x < 30 && y < 30 ? 0 : 255;
        p[3] = 255;
      }
    artwork_.push_back(layer.Add(hostsim::Shape::Picture(raster, {1, 3}, 0.25, 0.25, "p")));
    auto rect = layer.Add(hostsim::Shape::Rectangle({1.5, 3}, {1.75, 2.8}));
    rect->fill = {true, hostsim::Color::Cmyk(0, 0, 0, 100)};
    artwork_.push_back(rect);
  }

  HRESULT Run() const {
    machine::QueueSaveDialogAnswer(u"C:\\jobs\\sweep");  // for the commands that ask for a name
    if (GetParam().selectsArtwork) app_->SetSelection(artwork_);
    return RunCommand(*plugin_, GetParam().command);
  }
  std::vector<std::string> CleanRun() const {
    const std::size_t outlines = CutShapes();
    app_->calls.Clear();
    EXPECT_EQ(Run(), S_OK);
    for (const hostsim::CallRecord& call : app_->calls.records())
      EXPECT_TRUE(SUCCEEDED(call.status)) << call.operation << " failed in a run without failures";
    // Whatever an earlier failure left, a whole run outlines both selected shapes.
    if (GetParam().selectsArtwork) {
      EXPECT_EQ(CutShapes(), outlines + artwork_.size());
    }
    return app_->calls.Operations();
  }
  std::size_t CutShapes() const {
    const auto cut = document_->pages.front()->FindLayer(u"Cut Layer");
    return cut ? cut->shapes.size() : 0;
  }

  MachineRoot machine_;
  std::shared_ptr<hostsim::Application> app_ = RecordingApplication();
  HostApplicationPtr host_ = hostsim::MakeApplicationHandle(app_);
  PluginHandle plugin_{QuenrixEdition()};
  std::shared_ptr<hostsim::Document> document_;
  std::vector<std::shared_ptr<hostsim::Shape>> artwork_;
};

TEST_P(QuenrixSweep, EveryFailingHostCallEndsTheCommandQuietly) {
  CleanRun();
  const std::vector<std::string> clean = CleanRun();
  ASSERT_FALSE(clean.empty()) << "the command made no host call";
  const std::size_t boxes = machine::MessageBoxes().size();
  for (std::size_t k : CallsToFail(clean)) {
    SCOPED_TRACE("failing call " + std::to_string(k) + ": " + clean[k - 1]);
    app_->calls.Clear();
    app_->calls.FailCall("", static_cast<int>(k), E_FAIL);
    EXPECT_EQ(Run(), S_OK);
    app_->calls.ClearFailures();
    EXPECT_FALSE(app_->batchMode());
    const std::vector<std::string> next = CleanRun();
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.back(), clean.back());
    EXPECT_FALSE(app_->batchMode());
  }
  // About shows its box on every run that gets that far; nothing else shows one.
  if (std::u16string_view(GetParam().command) != u"KVX_AboutPlugin") {
    EXPECT_EQ(machine::MessageBoxes().size(), boxes);
  }
  EXPECT_EQ(QueryState(*plugin_, GetParam().command), VARIANT_TRUE);
}

const SweepCase kSweepCases[] = {
    {"AddQRCode", u"KVX_AddQRCode"},
    {"SetPrintOut", u"KVX_SetPrintOut"},
    {"SavePdfFile", u"KVX_SavePdfFile"},
    {"ConfigArgs", u"KVX_ConfigArgs"},
    {"AboutPlugin", u"KVX_AboutPlugin"},
    {"CreateOutlineByContour", u"KVX_CreateOutline", "OUTLINE_MODE=0\nOUTLINE_OFFSET=1\n", true},
    {"CreateOutlineByContourOnlyOutside", u"KVX_CreateOutline", "OUTLINE_MODE=0\nONLY_OUTSIDE=1\n", true},
    {"CreateOutlineByTrace", u"KVX_CreateOutline", "OUTLINE_MODE=1\nOUTLINE_OFFSET=1\n", true},
    {"CreateOutlineByTraceOnlyOutside", u"KVX_CreateOutline", "OUTLINE_MODE=2\nONLY_OUTSIDE=1\n", true},
    {"SendExtra", u"KVX_SendExtra"},
};

INSTANTIATE_TEST_SUITE_P(Commands, QuenrixSweep, testing::ValuesIn(kSweepCases),
                         [](const testing::TestParamInfo<SweepCase>& p) { return std::string(p.param.name); });

}  // namespace
