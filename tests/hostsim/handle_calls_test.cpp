// What every host call does around its body, the same whether the call log is idle (the common,
// short path) or recording: the status, the error description left for the caller, the cleared
// result, and the log's record of the call. The probe is a host object of this test whose body
// does what each case asks.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "hostsim/handle_base.h"
#include "platform/utf8.h"

namespace {

using hostsim::kObjectDeleted;

// A host layers object whose GetCount runs the case's body inside the base's Get wrapper, so every
// case goes through the same wrapping around the body; FindLayer and GetFirstLayer are only stubs,
// and no case calls them.
class Probe : public hostsim::ComHandle<HostLayers> {
 public:
  Probe(hostsim::AppPtr app, std::function<void()> body, bool alive)
      : ComHandle(app), body_(std::move(body)), alive_(alive) {}

  HRESULT raw_GetCount(LONG* place) override {
    // Get receives the operation name that the call log records and that prefixes the error
    // descriptions; the lambda writes 7 through the result pointer the wrapper hands it.
    return Get("Probe.GetCount", place, [&](auto* result) {
      body_();
      *result = 7;
      return S_OK;
    });
  }
  HRESULT raw_FindLayer(BSTR, HostLayer**) override { return E_NOTIMPL; }
  HRESULT raw_GetFirstLayer(HostLayer**) override { return E_NOTIMPL; }

 private:
  // The wrapper consults this before the body; false drives the deleted-entity case.
  bool Alive() const override { return alive_; }
  std::function<void()> body_;
  bool alive_;
};

// What the call log is primed with before the call: nothing, a failing status, or a null result.
enum class Plant { None, Failure, Null };

struct CallCase {
  const char* name;
  std::function<void()> body;
  bool alive;
  Plant plant;
  HRESULT status;
  const char* description;  // left for the caller; empty when none
  // The value expected in the caller's LONG afterwards; 0 wherever the wrapper cleared it, since
  // the test starts it at -1.
  LONG result;
};

// Reads the description of the thread's current error object, or an empty string when none is set;
// GetErrorInfo also clears that object from the thread.
std::string DescriptionLeft() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || !info) return {};
  BSTR text = nullptr;
  info->GetDescription(&text);
  info->Release();
  // A null BSTR is read as empty text, and SysStringLen gives 0 for null, so the view never points
  // at nothing.
  std::string out = Utf16ToUtf8Lossy({text ? text : u"", SysStringLen(text)});
  SysFreeString(text);
  return out;
}

void Nothing() {}

// The planted and deleted cases use a body that records a test failure if it runs, so they also
// prove that the deleted-object check and injection stop the call before the body; a planted null
// still returns S_OK, with the result cleared to 0.
const CallCase kCases[] = {
    {"a body that succeeds", Nothing, true, Plant::None, S_OK, "", 7},
    {"a body out of memory", [] { throw std::bad_alloc(); }, true, Plant::None, E_OUTOFMEMORY, "out of memory", 0},
    {"a body raising anything else", [] { throw std::logic_error("x"); }, true, Plant::None, E_UNEXPECTED,
     "Probe.GetCount: unexpected failure", 0},
    {"a deleted entity", [] { ADD_FAILURE() << "the body ran"; }, false, Plant::None, kObjectDeleted,
     "Probe.GetCount: the object no longer exists", 0},
    {"a planted failure", [] { ADD_FAILURE() << "the body ran"; }, true, Plant::Failure, E_FAIL,
     "Probe.GetCount failed", 0},
    {"a planted null", [] { ADD_FAILURE() << "the body ran"; }, true, Plant::Null, S_OK, "", 0},
};

TEST(HandleCalls, StatusDescriptionResultAndRecordAreTheSameWithTheLogIdleOrRecording) {
  for (const bool recording : {false, true}) {
    for (const CallCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (recording ? ", recording" : ", log idle"));
      auto app = hostsim::Application::Create();
      app->calls.SetRecording(recording);
      // Injection is keyed by the same operation name that Probe passes to Get.
      if (c.plant == Plant::Failure) app->calls.FailCall("Probe.GetCount", 1, E_FAIL);
      if (c.plant == Plant::Null) app->calls.ReturnNullAt("Probe.GetCount", 1);
      // false makes the smart pointer take the reference the new object starts with instead of
      // adding another.
      HostLayersPtr probe(new Probe(app.get(), c.body, c.alive), false);
      // Clears any error object a previous case left, so its description cannot be read as this
      // case's.
      SetErrorInfo(0, nullptr);

      // No case expects -1, so a result the wrapper left untouched shows as a mismatch.
      LONG result = -1;
      EXPECT_EQ(probe->raw_GetCount(&result), c.status);
      EXPECT_EQ(result, c.result);
      EXPECT_EQ(DescriptionLeft(), c.description);
      // Injected cases still fail while the log is idle, yet the record list stays empty.
      if (!recording) {
        EXPECT_TRUE(app->calls.records().empty());
        continue;
      }
      ASSERT_EQ(app->calls.records().size(), 1u);
      const hostsim::CallRecord& record = app->calls.records().front();
      EXPECT_EQ(record.operation, "Probe.GetCount");
      EXPECT_EQ(record.status, c.status);
      // injected is true for both planted kinds, failure and null alike, and false otherwise.
      EXPECT_EQ(record.injected, c.plant != Plant::None);
    }
  }
}

// A null result pointer is refused with E_POINTER before the body runs, and this refusal leaves no
// record even while recording.
TEST(HandleCalls, AResultWithNoPlaceIsRefusedAndNotRecorded) {
  for (const bool recording : {false, true}) {
    auto app = hostsim::Application::Create();
    app->calls.SetRecording(recording);
    HostLayersPtr probe(new Probe(app.get(), [] { ADD_FAILURE() << "the body ran"; }, true), false);
    SetErrorInfo(0, nullptr);
    EXPECT_EQ(probe->raw_GetCount(nullptr), E_POINTER);
    EXPECT_EQ(DescriptionLeft(), "Probe.GetCount: no place for the result");
    EXPECT_TRUE(app->calls.records().empty());
  }
}

}  // namespace
