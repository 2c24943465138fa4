/*
 * Keeps the call records and matches each call against the planted rules. Every rule counts the
 * calls of its operation as they pass, so nth is counted from when the rule was planted. The first
 * rule, in planting order, whose count reaches nth decides the outcome of that call.
 */
#include "hostsim/call_log.h"

#include <cstdio>
#include <utility>

namespace hostsim {

std::vector<std::string> CallLog::Operations() const {
  std::vector<std::string> names;
  names.reserve(records_.size());
  for (const auto& r : records_) names.push_back(r.operation);
  return names;
}

std::size_t CallLog::Count(std::string_view operation) const {
  std::size_t n = 0;
  for (const auto& r : records_)
    if (r.operation == operation) ++n;
  return n;
}

void CallLog::Write(std::ostream& out) const {
  for (const auto& r : records_) {
    out << r.operation << '(' << r.arguments << ')';
    if (FAILED(r.status)) {
      char hex[16];
      // The status is cast to unsigned for %X; 16 bytes hold "0x", eight hex digits and the
      // terminator.
      std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(r.status));
      out << " -> " << hex;
    }
    if (r.injected) out << " planted";
    out << '\n';
  }
}

void CallLog::FailCall(std::string operation, int nth, HRESULT status) {
  // The rule's seen count starts at 0, so the nth call is counted from now.
  rules_.push_back({std::move(operation), nth, status, false});
  UpdateIdle();
}

void CallLog::ReturnNullAt(std::string operation, int nth) {
  rules_.push_back({std::move(operation), nth, S_OK, true});
  UpdateIdle();
}

// Returns the record's index, so that Leave can fill in the outcome later even after nested calls
// have added records.
std::size_t CallLog::Record(const char* operation, std::string arguments) {
  records_.push_back({operation, std::move(arguments), S_OK, false});
  return records_.size() - 1;
}

CallOutcome CallLog::Match(std::string_view operation, HRESULT& plantedStatus) {
  CallOutcome outcome = CallOutcome::Run;
  for (auto& rule : rules_) {
    if (!rule.operation.empty() && rule.operation != operation) continue;
    // Every matching rule's counter advances, even once an earlier rule has decided. For example,
    // with FailCall("A", 2, ...) and then ReturnNullAt("", 2), the second call of A reaches both
    // counts, and the failure wins because it was planted first.
    if (++rule.seen != rule.nth || outcome != CallOutcome::Run) continue;
    outcome = rule.returnNull ? CallOutcome::ReturnNull : CallOutcome::Fail;
    plantedStatus = rule.status;
  }
  return outcome;
}

}  // namespace hostsim
