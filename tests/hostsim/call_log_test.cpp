// The call log and planted failures, seen from the plug-in's side of the interfaces.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "host_fixture.h"
#include "support/recording_application.h"

namespace {


using hostsim_test::HostFixture;

TEST_F(HostFixture, LogRecordsOperationsAndArgumentsInOrder) {
  app->calls.Clear();
  Page()->GetLayers()->FindLayer("Cut");
  ActiveLayer()->CreateEllipse(1, 2.5, 0.125, 0.125, 0, 360, 0);
  const auto& r = app->calls.records();
  EXPECT_EQ(app->calls.Operations(),
            (std::vector<std::string>{"HostApplication.GetActiveDocument", "HostDocument.GetActivePage",
                                      "HostPage.GetLayers", "HostLayers.FindLayer",
                                      "HostApplication.GetActiveDocument", "HostDocument.GetActivePage",
                                      "HostPage.GetActiveLayer", "HostLayer.CreateEllipse"}));
  EXPECT_EQ(r[3].arguments, "\"Cut\"");
  EXPECT_EQ(r[7].arguments, "1, 2.5, 0.125, 0.125, 0, 360, 0");
  EXPECT_EQ(r[7].status, S_OK);
  EXPECT_EQ(app->calls.Count("HostApplication.GetActiveDocument"), 2u);

  app->calls.Clear();
  Page()->GetLayers()->FindLayer(u"\u6807\u8bb0\u5c42");  // UTF-16 names are logged as UTF-8
  EXPECT_EQ(app->calls.records().back().arguments, "\"\xe6\xa0\x87\xe8\xae\xb0\xe5\xb1\x82\"");
}

struct PlantCase {
  const char* operation;
  int nth;
  HRESULT status;
};

TEST_F(HostFixture, NthCallFailsWithThePlantedStatusAndNoEffect) {
  const PlantCase cases[] = {
      {"HostPage.CreateLayer", 1, E_FAIL},
      {"HostPage.CreateLayer", 2, E_ACCESSDENIED},
      {"HostPage.CreateLayer", 3, E_OUTOFMEMORY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nth);
    auto a = RecordingApplication();
    auto d = a->OpenDocument(8, 8);
    HostApplicationPtr h = hostsim::MakeApplicationHandle(a);
    a->calls.FailCall(c.operation, c.nth, c.status);
    for (int call = 1; call <= 4; ++call) {
      const auto before = d->activePage->layers.size();
      if (call == c.nth) {
        ExpectComError(c.status, [&] { h->GetActiveDocument()->GetActivePage()->CreateLayer("L"); });
        EXPECT_EQ(d->activePage->layers.size(), before);
        EXPECT_TRUE(a->calls.records().back().injected);
        EXPECT_EQ(a->calls.records().back().status, c.status);
      } else {
        h->GetActiveDocument()->GetActivePage()->CreateLayer("L");
        EXPECT_EQ(d->activePage->layers.size(), before + 1);
      }
    }
  }
}

TEST_F(HostFixture, PlantedFailureCarriesErrorInformation) {
  app->calls.FailCall("HostSegment.GetEndNode", 2, E_FAIL);
  HostShapePtr line = ActiveLayer()->CreateLineSegment(0, 0, 1, 1);
  HostSegmentPtr segment = line->GetCurve()->GetSegments()->Item(1);
  segment->GetEndNode();
  try {
    segment->GetEndNode();
    FAIL() << "no _com_error";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), E_FAIL);
    EXPECT_EQ(std::u16string(e.Description()), u"HostSegment.GetEndNode failed");
    IErrorInfoPtr info(e.ErrorInfo(), false);
    EXPECT_TRUE(info);
  }
}

TEST_F(HostFixture, PlantedNullRaisesEPointerWhenUsed) {
  app->calls.ReturnNullAt("HostDocument.GetActivePage", 1);
  EXPECT_FALSE(host->GetActiveDocument()->GetActivePage());
  host->GetActiveDocument()->GetActivePage()->CreateLayer("x");  // only the first call was planted
  EXPECT_EQ(ModelPage().layers.size(), 2u);
  app->calls.ReturnNullAt("HostDocument.GetActivePage", 1);  // counted from now
  ExpectComError(E_POINTER, [&] { host->GetActiveDocument()->GetActivePage()->CreateLayer("y"); });
  EXPECT_EQ(ModelPage().layers.size(), 2u);
}

TEST_F(HostFixture, AnEmptyOperationNameCountsEveryCallForSweeps) {
  // A three-call step; failing each call in turn stops it at that call.
  auto step = [&] { host->GetActiveDocument()->GetActivePage()->GetHeight(); };
  for (int n = 1; n <= 3; ++n) {
    app->calls.ClearFailures();
    app->calls.Clear();
    app->calls.FailCall("", n, E_FAIL);
    ExpectComError(E_FAIL, step);
    EXPECT_EQ(app->calls.records().size(), static_cast<std::size_t>(n));
  }
  app->calls.ClearFailures();
  EXPECT_NO_THROW(step());
}

TEST_F(HostFixture, RecordingCanBeSwitchedOffWhilePlantsStillWork) {
  app->calls.Clear();
  app->calls.SetRecording(false);
  app->calls.FailCall("HostPage.GetHeight", 1, E_ABORT);
  ExpectComError(E_ABORT, [&] { Page()->GetHeight(); });
  EXPECT_TRUE(app->calls.records().empty());
}

TEST(CallLog, AHostRecordsNothingUntilAskedWhilePlantsWorkEitherWay) {
  auto a = hostsim::Application::Create();
  a->OpenDocument(8, 8);
  HostApplicationPtr h = hostsim::MakeApplicationHandle(a);
  a->calls.FailCall("HostPage.GetHeight", 2, E_ABORT);
  HostPagePtr page = h->GetActiveDocument()->GetActivePage();
  EXPECT_EQ(page->GetHeight(), 8.0);
  ExpectComError(E_ABORT, [&] { page->GetHeight(); });
  EXPECT_TRUE(a->calls.records().empty());
  a->calls.SetRecording(true);
  EXPECT_EQ(page->GetHeight(), 8.0);
  EXPECT_EQ(a->calls.Operations(), std::vector<std::string>{"HostPage.GetHeight"});
}

// Whether a call passes through the log at all follows every switch, in any order.
TEST(CallLog, EachSwitchDecidesWhetherTheNextCallIsRecordedOrPlanted) {
  auto a = hostsim::Application::Create();
  a->OpenDocument(8, 8);
  HostApplicationPtr h = hostsim::MakeApplicationHandle(a);
  HostPagePtr page = h->GetActiveDocument()->GetActivePage();
  auto recorded = [&] { return a->calls.Count("HostPage.GetHeight"); };

  a->calls.FailCall("HostPage.GetHeight", 1, E_ABORT);
  a->calls.ClearFailures();
  EXPECT_EQ(page->GetHeight(), 8.0);  // cleared before it was reached
  a->calls.SetRecording(true);
  a->calls.ClearFailures();  // nothing planted: still recording
  page->GetHeight();
  EXPECT_EQ(recorded(), 1u);
  a->calls.SetRecording(false);
  page->GetHeight();
  EXPECT_EQ(recorded(), 1u);
  a->calls.ReturnNullAt("HostDocument.GetActivePage", 1);
  EXPECT_FALSE(h->GetActiveDocument()->GetActivePage());
  a->calls.SetRecording(true);
  a->calls.SetRecording(false);  // off again, with nothing planted left
  page->GetHeight();
  EXPECT_EQ(recorded(), 1u);
  EXPECT_TRUE(h->GetActiveDocument()->GetActivePage());
}

TEST_F(HostFixture, WrittenLogHasOneCallALineWithFailuresMarked) {
  app->calls.Clear();
  app->calls.FailCall("HostLayers.FindLayer", 1, E_ACCESSDENIED);
  HostLayersPtr layers = Page()->GetLayers();
  ExpectComError(E_ACCESSDENIED, [&] { layers->FindLayer("Cut"); });
  EXPECT_EQ(layers->FindLayer("Nowhere"), nullptr);
  ActiveLayer()->CreateEllipse(1, 2.5, 0.125, 0.125, 0, 360, 0);
  std::ostringstream text;
  app->calls.Write(text);
  EXPECT_EQ(text.str(),
            "HostApplication.GetActiveDocument()\n"
            "HostDocument.GetActivePage()\n"
            "HostPage.GetLayers()\n"
            "HostLayers.FindLayer(\"Cut\") -> 0x80070005 planted\n"
            "HostLayers.FindLayer(\"Nowhere\")\n"
            "HostApplication.GetActiveDocument()\n"
            "HostDocument.GetActivePage()\n"
            "HostPage.GetActiveLayer()\n"
            "HostLayer.CreateEllipse(1, 2.5, 0.125, 0.125, 0, 360, 0)\n");
}

TEST_F(HostFixture, LongSegmentChainsReadEverySegment) {
  // One curve of 20000 segments, every segment read as the layer path reader reads it (the
  // time per call is measured by bench_plot_text's CurveReads).
  std::vector<hostsim::Point> points;
  for (int i = 0; i <= 20000; ++i) points.push_back({i * 1e-4, (i % 2) * 1e-4});
  ModelLayer().Add(hostsim::Shape::FromCurve(hostsim::Curve({hostsim::SubPath::Polyline(points, false)})));
  HostSegmentsPtr segments = ActiveLayer()->GetShapes()->Item(1)->GetCurve()->GetSegments();
  ASSERT_EQ(segments->GetCount(), 20000);
  // Interface coordinates have the origin at the page's lower-left corner here.
  double startX = 0, endY = 0;
  long types = 0;
  for (LONG j = 1; j <= segments->GetCount(); ++j) {
    HostSegmentPtr s = segments->Item(j);
    startX += s->GetStartNode()->GetPositionX();
    endY += s->GetEndNode()->GetPositionY();
    types += s->GetSegmentType();
  }
  // Start x: 1e-4 * (0 + ... + 19999); end y: 1e-4 at every odd end node 1, 3, ..., 19999.
  EXPECT_NEAR(startX, 1e-4 * 19999.0 * 20000.0 / 2, 1e-6);
  EXPECT_NEAR(endY, 1e-4 * 10000, 1e-9);
  EXPECT_EQ(types, 0);  // all straight
}

// Split & Remove Duplicates and Reconnect fetch a range's shapes anew for every single read, so a
// range and the collections taken from it must share one list: counted by the references the
// shapes get, which a copy of the list per call would raise by one per collection held.
TEST_F(HostFixture, CollectionsOfARangeShareItsListInsteadOfCopyingIt) {
  for (int i = 0; i < 1000; ++i) ModelLayer().Add(hostsim::Shape::Line({0, i * 1e-3}, {1, i * 1e-3}));
  const auto& last = ModelLayer().shapes.back();
  HostShapeRangePtr range = ActiveLayer()->GetShapes()->GetAll();
  const long before = last.use_count();
  std::vector<HostShapesPtr> held;
  std::vector<HostShapeRangePtr> ranges;
  for (int k = 0; k < 200; ++k) {
    held.push_back(range->GetShapes());
    ranges.push_back(held.back()->GetAll());
    ASSERT_EQ(held.back()->GetCount(), 1000);
  }
  EXPECT_EQ(last.use_count(), before);
  // Reading a shape holds it through its handle, which the collection keeps for the next read
  // until the collection goes: one hold, however often it is read.
  for (int k = 0; k < 3; ++k) {
    HostShapePtr item = held.front()->Item(_variant_t(static_cast<LONG>(1000), VT_INT));
    EXPECT_EQ(last.use_count(), before + 1);
  }
  EXPECT_EQ(last.use_count(), before + 1);
  held.front() = nullptr;
  EXPECT_EQ(last.use_count(), before);
}

}  // namespace
