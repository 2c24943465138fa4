#include "plugin/settings_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/profile.h"
#include "plugin/text_conversion.h"
#include "plugin/vgapp_plugin.h"

namespace {

// atoi as the Windows runtime has it: leading digits, 0 without a number, and a number beyond
// the int range held at its end (so 4294967296 is no small mode or a switch that is off).
std::int32_t ParseInteger(const std::string& text) {
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Limits are in the key's unit and converted as the value itself was, so that 5 mm stays exactly
// Millimetres(5), which the plot file's truncated units need (5 * (1 / 25.4) truncates to 199
// units, not 200).
double Limited(double value, const SettingKey& key, double (*field)(double limit)) {
  if (key.snap) return value < field(key.snap->below) ? field(key.snap->low) : field(key.snap->high);
  if (key.lowest && value < field(*key.lowest)) return field(*key.lowest);
  if (key.highest && value > field(*key.highest)) return field(*key.highest);
  return value;
}

template <class Integer>
Integer LimitedInteger(Integer value, const SettingKey& key) {
  return static_cast<Integer>(Limited(static_cast<double>(value), key, [](double limit) { return limit; }));
}

// atof of the millimetres; "nan", "inf" or a number beyond the double range reads as 0, as the
// settings editor reads it, so no later step sees a length that is not a number.
double FiniteMillimetres(const std::string& text) {
  const double value = std::atof(text.c_str());
  return std::isfinite(value) ? value : 0.0;
}

std::string Printed(const char* format, auto value) {
  const int n = std::snprintf(nullptr, 0, format, value);
  std::string text(static_cast<std::size_t>(n), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value);
  return text;
}

}  // namespace

void StoreSettingText(CVGAppPlugin& plugin, const SettingKey& key, std::string_view view) {
  const std::string text(view);
  std::visit(
      [&](auto field) {
        using Field = decltype(field);
        if constexpr (std::is_same_v<Field, LanguageField>) {
          char(&language)[8] = plugin.*field;
          const std::size_t n = WholeCharacterLength(text, sizeof language - 1);
          std::memcpy(language, text.data(), n);
          std::memset(language + n, 0, sizeof language - n);
        } else if constexpr (std::is_same_v<Field, double CVGAppPlugin::*>) {
          plugin.*field = Limited(Millimetres(FiniteMillimetres(text)), key, Millimetres);
        } else if constexpr (std::is_same_v<Field, bool CVGAppPlugin::*>) {
          const std::int32_t n = ParseInteger(text);
          plugin.*field = key.switchRule == SwitchRule::Positive ? n > 0 : n != 0;
        } else {
          using Integer = std::remove_reference_t<decltype(plugin.*field)>;
          // Cut to the field's width first, as the store into a narrower integer does; a key
          // read as a 16-bit number is limited before it meets the field.
          const std::int32_t n = ParseInteger(text);
          if (key.cut == IntegerCut::Signed16)
            plugin.*field = static_cast<Integer>(LimitedInteger(static_cast<std::int16_t>(static_cast<std::uint16_t>(n)), key));
          else
            plugin.*field = LimitedInteger(static_cast<Integer>(static_cast<std::make_unsigned_t<Integer>>(n)), key);
        }
      },
      key.field);
}

std::string FormatSetting(const CVGAppPlugin& plugin, const SettingKey& key) {
  return std::visit(
      [&](auto field) -> std::string {
        using Field = decltype(field);
        if constexpr (std::is_same_v<Field, LanguageField>) {
          const char(&language)[8] = plugin.*field;
          return std::string(language, strnlen(language, sizeof language));
        } else if constexpr (std::is_same_v<Field, double CVGAppPlugin::*>) {
          return Printed("%lf", plugin.*field * 25.4);
        } else if constexpr (std::is_same_v<Field, bool CVGAppPlugin::*>) {
          return Printed("%d", plugin.*field ? 1 : 0);
        } else {
          return Printed("%d", static_cast<int>(plugin.*field));
        }
      },
      key.field);
}

void LoadSettings(CVGAppPlugin& plugin) {
  const EditionDescription& edition = plugin.edition;
  for (const SettingKey& key : edition.settingKeys) {
    std::vector<WCHAR> buffer(key.chars);
    GetPrivateProfileStringW(edition.settingsSection, key.key, key.defaultText, buffer.data(),
                             static_cast<DWORD>(buffer.size()), edition.settingsPath);
    StoreSettingText(plugin, key, AnsiFromWide(buffer.data()));
  }
  const LayerNames& names = LayerNamesForLanguage(plugin.LANGUAGE);
  plugin.assistLayerName = names.assist;
  plugin.markLayerName = names.mark;
  plugin.extraLayerName = names.extra;
  plugin.qrLabelPrefix = names.qrLabelPrefix;
  plugin.cutLayerName = names.cut;
  plugin.creaseLayerName = names.crease;
  plugin.settingsLoaded = true;
}

void SaveSettings(CVGAppPlugin& plugin) {
  const EditionDescription& edition = plugin.edition;
  for (const SettingKey& key : edition.settingKeys) {
    const std::u16string value = WideFromAnsi(FormatSetting(plugin, key));
    WritePrivateProfileStringW(edition.settingsSection, key.key, value.c_str(), edition.settingsPath);
  }
}
