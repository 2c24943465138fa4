// The QR job number lookup on simulated pages: which layer's name counts, what passes as a job
// number, the Chinese prefix, the layer left active, and host failures.
#include <gtest/gtest.h>

#include <vector>

#include "marks/qr_job_number.h"
#include "platform/codepage.h"
#include "plugin/layer_names.h"
#include "plugin/vgapp_plugin.h"
#include "tests/output/plot_page.h"

namespace {

// layers are added below the page's default layer, and an empty expected string means no job
// number was found.
struct LookupCase {
  const char* name;
  std::vector<std::u16string> layers;  // after "Layer 1", in page order
  std::u16string expected;
};

// With PrintTo, a failing case is named in the output by its description.
void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class JobNumberLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(JobNumberLookup, TakesTheLastPrefixedLayerAndOnlyAPlainNumber) {
  const LookupCase& c = GetParam();
  PlotPage page;
  for (const auto& name : c.layers) page.page().AddLayer(name);
  EXPECT_EQ(FindQRJobNumber(*page.plugin), c.expected);
}

// Together the rows show the rules. The last layer whose name starts with the exact,
// case-sensitive QR: prefix decides, even when its text is not a number. Only an optional leading
// minus followed by one to ten ASCII digits passes; blanks, letters, other scripts, a plus sign or
// a trailing sign give an empty result.
INSTANTIATE_TEST_SUITE_P(
    Layers, JobNumberLookup,
    testing::Values(
        LookupCase{"the job layer of the first code", {u"QR:50000001", u"Mark Layer"}, u"50000001"},
        LookupCase{"no job layer", {u"Mark Layer", u"Cut Layer"}, u""},
        LookupCase{"two job layers: the one reached last", {u"QR:50000001", u"Art", u"QR:50000002"}, u"50000002"},
        LookupCase{"the prefix alone, last", {u"QR:50000001", u"QR:"}, u""},
        LookupCase{"ten digits", {u"QR:4294967295"}, u"4294967295"},
        LookupCase{"eleven digits", {u"QR:12345678901"}, u""},
        LookupCase{"a letter behind the digits", {u"QR:5000000a"}, u""},
        LookupCase{"plot-file codes behind the number", {u"QR:1;PG;IN"}, u""},
        LookupCase{"a blank before the number", {u"QR: 50000001"}, u""},
        LookupCase{"a path behind the prefix", {u"QR:..\\..\\Windows\\x"}, u""},
        LookupCase{"digits of another script", {u"QR:\u0663\u0664"}, u""},
        LookupCase{"a negative number keeps its sign", {u"QR:-4"}, u"-4"},
        LookupCase{"the sign and ten digits", {u"QR:-2147483647"}, u"-2147483647"},
        LookupCase{"the sign and eleven digits", {u"QR:-12345678901"}, u""},
        LookupCase{"the sign alone", {u"QR:-"}, u""},
        LookupCase{"two signs", {u"QR:--5"}, u""},
        LookupCase{"a plus sign", {u"QR:+5"}, u""},
        LookupCase{"a sign behind the digits", {u"QR:5-"}, u""},
        LookupCase{"a sign before a letter", {u"QR:-a"}, u""},
        LookupCase{"a later job layer without a number replaces an earlier one",
                   {u"QR:50000001", u"QR:draft"}, u""},
        LookupCase{"the prefix is case-sensitive and starts the name", {u"qr:50000001", u"xQR:50000002"}, u""}));

// Text shapes are never read: a label spelling out a job layer name yields nothing, and a layer's
// name wins over the label it holds.
TEST(JobNumber, IsReadFromTheLayerNameNeverFromALabel) {
  PlotPage page;
  page.Layer(u"Labels")->Add(hostsim::Shape::Text({1, 1}, u"QR:50000001", u"Arial", 12));
  EXPECT_EQ(FindQRJobNumber(*page.plugin), u"");
  page.Layer(u"QR:50000007")->Add(hostsim::Shape::Text({1, 1}, u"50000001", u"Arial", 12));
  EXPECT_EQ(FindQRJobNumber(*page.plugin), u"50000007");
}

TEST(JobNumber, LeavesTheLastLayerActiveInsideOneBatch) {
  PlotPage page;
  page.Layer(u"QR:50000001");
  page.Layer(u"Last");
  // Making the first layer active lets the check below show that the lookup moved the active
  // layer.
  page.page().activeLayer = page.page().layers.front();
  const long refreshes = page.app->refreshes;
  EXPECT_EQ(FindQRJobNumber(*page.plugin), u"50000001");
  EXPECT_EQ(page.page().activeLayer->name, u"Last");
  // Batch mode is switched on once and off once, and the page is refreshed exactly once.
  EXPECT_EQ(page.app->batchModeHistory(), (std::vector<bool>{true, false}));
  EXPECT_FALSE(page.app->batchMode());
  EXPECT_EQ(page.app->refreshes, refreshes + 1);
  // The layers themselves are not changed.
  EXPECT_EQ(page.page().layers.size(), 3u);
}

TEST(JobNumber, ChineseLayerNamesUseTheChinesePrefix) {
  {
    PlotPage page;  // a fresh machine: code page 1252
    ASSERT_TRUE(SetAnsiCodePage(936));
    // LANGUAGE is a char array; snprintf stays within its size and null-terminates it.
    std::snprintf(page.plugin->LANGUAGE, sizeof page.plugin->LANGUAGE, "CN");
    // With the Chinese prefix set, the layer using it counts and the later QR: layer does not.
    page.plugin->qrLabelPrefix = kChineseLayerNames.qrLabelPrefix;
    page.page().AddLayer(u"\u4E8C\u7EF4\u7801:50000003");  // 二维码:
    page.page().AddLayer(u"QR:50000004");
    EXPECT_EQ(FindQRJobNumber(*page.plugin), u"50000003");
  }
  // The code page is restored after the block, once the page has been destroyed, so later tests
  // start from 1252.
  SetAnsiCodePage(1252);
}

// Host failures reach the caller as a _com_error that carries the host's HRESULT.
TEST(JobNumber, HostFailuresRaise) {
  {
    PlotPage page;
    // With the document closed, the lookup raises E_POINTER, and batch mode is off again after the
    // throw.
    page.app->CloseDocument(page.document);
    try {
      FindQRJobNumber(*page.plugin);
      ADD_FAILURE() << "no _com_error";
    } catch (const _com_error& e) {
      EXPECT_EQ(e.Error(), E_POINTER);
    }
    EXPECT_FALSE(page.app->batchMode());
  }
  // operation names the host call to break, null picks returning null instead of failing, and
  // status is the HRESULT expected in the error.
  struct Case {
    const char* operation;
    bool null;
    HRESULT status;
  };
  // A null result surfaces as E_POINTER, while a failed call passes its own status through.
  for (const Case& c : {Case{"HostLayer.GetNextLayer", true, E_POINTER}, Case{"HostLayer.GetName", false, E_FAIL},
                        Case{"HostLayers.GetFirstLayer", true, E_POINTER}}) {
    SCOPED_TRACE(c.operation);
    PlotPage page;
    page.Layer(u"QR:50000001");
    if (c.null) {
      page.app->calls.ReturnNullAt(c.operation, 1);
    } else {
      page.app->calls.FailCall(c.operation, 1, c.status);
    }
    try {
      FindQRJobNumber(*page.plugin);
      ADD_FAILURE() << "no _com_error";
    } catch (const _com_error& e) {
      EXPECT_EQ(e.Error(), c.status);
    }
  }
}

}  // namespace
