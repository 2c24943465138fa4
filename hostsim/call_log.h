#pragma once
// The record of host calls and the failures a test plants in them.
//
// Every raw operation of every host object passes through Enter before it does anything. The
// operation is named "Interface.Operation" after the host interface it belongs to, for example
// "HostLayer.CreateEllipse" or "HostShapes.Item"; arguments are recorded as printable text:
// numbers in their shortest exact form, strings in double quotes, interfaces as "object" or "null",
// VARIANTs by their content. Nothing is recorded until SetRecording(true) (a test that reads the
// log, or `hostsim --call-log`): a large job makes millions of calls. Planted failures work either
// way.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wintypes.h"

namespace hostsim {

struct CallRecord {
  std::string operation;  // "HostLayer.CreateEllipse"
  std::string arguments;  // "1, 2, 0.5, 0.5, 0, 360, 0"
  HRESULT status = S_OK;  // what the call returned
  bool injected = false;  // the status or null result was planted
};

// What Enter tells the operation to do.
enum class CallOutcome { Run, Fail, ReturnNull };

class CallLog {
 public:
  void SetRecording(bool on) {
    recording_ = on;
    UpdateIdle();
  }
  bool recording() const { return recording_; }
  const std::vector<CallRecord>& records() const { return records_; }
  void Clear() { records_.clear(); }
  // The recorded operation names in order, for compact expectations.
  std::vector<std::string> Operations() const;
  std::size_t Count(std::string_view operation) const;
  // One call a line: "HostLayer.CreateEllipse(1, 2, 0.5, 0.5, 0, 360, 0)", then " -> 0x80004005"
  // for a failure and " planted" for a planted status or null.
  void Write(std::ostream& out) const;

  // The n-th call (from 1, counted from now) of `operation` fails with `status`; an empty name
  // counts every operation, so a sweep can fail each call of a command in turn.
  void FailCall(std::string operation, int nth, HRESULT status);
  // The n-th call of `operation` succeeds with a null interface result and does nothing else.
  void ReturnNullAt(std::string operation, int nth);
  void ClearFailures() {
    rules_.clear();
    UpdateIdle();
  }

  static constexpr std::size_t kNotRecorded = static_cast<std::size_t>(-1);

  // Nothing recorded and nothing planted: a call need not pass through Enter and Leave.
  bool idle() const { return idle_; }

  // Called by every operation; the arguments are only formatted when recording. `record` is where
  // Leave writes the outcome (calls may nest when an operation sends events).
  template <class Format>
  CallOutcome Enter(const char* operation, const Format& formatArguments, HRESULT& plantedStatus,
                    std::size_t& record) {
    record = kNotRecorded;
    if (recording_) record = Record(operation, formatArguments());
    if (rules_.empty()) return CallOutcome::Run;
    return Match(operation, plantedStatus);
  }
  void Leave(std::size_t record, HRESULT status, bool injected) {
    if (record != kNotRecorded && record < records_.size()) {
      records_[record].status = status;
      records_[record].injected = injected;
    }
  }

 private:
  struct Rule {
    std::string operation;
    int nth;
    HRESULT status;
    bool returnNull;
    int seen = 0;
  };
  // Out of line, so that the check every call makes stays small enough to inline.
  std::size_t Record(const char* operation, std::string arguments);
  CallOutcome Match(std::string_view operation, HRESULT& plantedStatus);
  // Kept as one flag: every call reads it, and only these setters change what it stands for.
  void UpdateIdle() { idle_ = !recording_ && rules_.empty(); }

  bool recording_ = false;
  std::vector<CallRecord> records_;
  std::vector<Rule> rules_;
  bool idle_ = true;
};

}  // namespace hostsim
