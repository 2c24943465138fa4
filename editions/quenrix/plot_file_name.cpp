/*
 * Builds Quenrix's plot path from the chosen name, appending ".plt" when needed and refusing
 * results too long for the buffer.
 */
#include "editions/quenrix/plot_file_name.h"

#include "output/save_plt_file.h"

std::optional<std::u16string> PlotFilePathAppendingPlt(std::u16string_view chosen) {
  constexpr std::u16string_view kPlt = u".plt";
  std::u16string path(chosen);
  if (path.find(kPlt) == std::u16string::npos) path += kPlt;
  if (path.size() >= kPltPathUnits) return std::nullopt;
  return path;
}
