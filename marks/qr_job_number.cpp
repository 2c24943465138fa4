#include "marks/qr_job_number.h"

#include <algorithm>

#include "plugin/batch_mode.h"
#include "plugin/host_queries.h"
#include "plugin/text_conversion.h"
#include "plugin/vgapp_plugin.h"

namespace {

// Only this much of a layer name is looked at, as in a fixed name buffer of 260 bytes.
constexpr std::size_t kNameBytes = 259;

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string JobNumberBehindPrefix(std::string_view layerName, std::string_view prefix) {
  if (layerName.substr(0, prefix.size()) != prefix) return {};
  const std::string_view rest = layerName.substr(prefix.size());
  // A hand-edited negative counter gives a negative job number; the sheet prints its sign.
  const std::string_view digits = rest.starts_with('-') ? rest.substr(1) : rest;
  if (digits.empty() || digits.size() > kMaxJobNumberDigits) return {};
  if (!std::all_of(digits.begin(), digits.end(), IsAsciiDigit)) return {};
  return std::string(rest);
}

std::u16string FindQRJobNumber(CVGAppPlugin& plugin) {
  HostApplication& application = *plugin.application;
  BatchModeBracket batchMode(application);
  const std::string_view prefix(plugin.qrLabelPrefix);

  std::string number;
  ForEachPageLayer(application, [&](const HostLayerPtr& layer) {
    const std::string name = AnsiFromWide(layer->GetName().c_str());
    const std::string_view looked(name.data(), std::min(name.size(), kNameBytes));
    // A later job layer replaces an earlier one, also when its name holds no number.
    if (looked.substr(0, prefix.size()) == prefix) number = JobNumberBehindPrefix(looked, prefix);
  });
  batchMode.Finish();
  return WideFromAnsi(number);
}
