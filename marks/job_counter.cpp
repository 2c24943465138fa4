#include "marks/job_counter.h"

#include <cstdint>
#include <limits>

#include "platform/profile.h"
#include "plugin/edition.h"
#include "plugin/text_conversion.h"

namespace {

constexpr const char16_t* kCounterKey = u"QRCODE";
constexpr INT kFirstCounterValue = 50000000;

}  // namespace

std::optional<std::string> AdvanceJobCounter(const EditionDescription& edition) {
  const auto stored = static_cast<std::int32_t>(
      GetPrivateProfileIntW(edition.settingsSection, kCounterKey, kFirstCounterValue, edition.settingsPath));
  if (stored == std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  std::string number = std::to_string(stored + 1);
  const std::u16string text = WideFromAnsi(number);
  if (!WritePrivateProfileStringW(edition.settingsSection, kCounterKey, text.c_str(), edition.settingsPath))
    return std::nullopt;
  return number;
}
