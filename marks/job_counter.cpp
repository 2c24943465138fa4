#include "marks/job_counter.h"

#include <cstdint>
#include <limits>

#include "platform/profile.h"
#include "platform/synchapi.h"
#include "plugin/edition.h"
#include "plugin/text_conversion.h"

namespace {

constexpr const char16_t* kCounterKey = u"QRCODE";
constexpr INT kFirstCounterValue = 50000000;
// Every program that steps an edition's counter takes this mutex first, so that no two read one
// value. Waited for as long as Windows waits for a settings file held by another program.
constexpr const char16_t* kCounterMutexPrefix = u"Tavro.QRCODE.";
constexpr DWORD kCounterWaitMs = 5000;

// The counter's mutex, owned for as long as this lives; owned() false when it could not be had.
class CounterStep {
 public:
  explicit CounterStep(const EditionDescription& edition)
      : mutex_(CreateMutexW(nullptr, FALSE, (kCounterMutexPrefix + std::u16string(edition.settingsSection)).c_str())) {
    if (!mutex_) return;
    const DWORD waited = WaitForSingleObject(mutex_, kCounterWaitMs);
    // An abandoned mutex is owned all the same: its last owner stored a whole number or none.
    owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
  }
  ~CounterStep() {
    if (owned_) ReleaseMutex(mutex_);
    if (mutex_) CloseHandle(mutex_);
  }
  CounterStep(const CounterStep&) = delete;
  CounterStep& operator=(const CounterStep&) = delete;

  bool owned() const { return owned_; }

 private:
  HANDLE mutex_;
  bool owned_ = false;
};

}  // namespace

std::optional<std::string> AdvanceJobCounter(const EditionDescription& edition) {
  const CounterStep step(edition);
  if (!step.owned()) return std::nullopt;
  const auto stored = static_cast<std::int32_t>(
      GetPrivateProfileIntW(edition.settingsSection, kCounterKey, kFirstCounterValue, edition.settingsPath));
  if (stored == std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  std::string number = std::to_string(stored + 1);
  const std::u16string text = WideFromAnsi(number);
  if (!WritePrivateProfileStringW(edition.settingsSection, kCounterKey, text.c_str(), edition.settingsPath))
    return std::nullopt;
  return number;
}
