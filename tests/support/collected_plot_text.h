#pragma once
// The whole plot text that a writer appends, collected in memory: the bytes its file would hold.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>

#include "output/plot_text_out.h"

class CVGAppPlugin;

inline std::string CollectedPlotText(const std::function<void(PlotTextOut& out)>& write) {
  std::string text;
  PlotTextOut out([&text](std::string_view chunk) { text += chunk; });
  write(out);
  out.Flush();
  return text;
}

// An edition's plot text of the plug-in's page, e.g. PlotTextOf(BuildPlotText, plugin).
inline std::string PlotTextOf(void (*build)(CVGAppPlugin& plugin, PlotTextOut& out), CVGAppPlugin& plugin) {
  return CollectedPlotText([build, &plugin](PlotTextOut& out) { build(plugin, out); });
}

// Where two long texts part (the shorter one's size when it begins the other): a failure names
// the place instead of printing megabytes.
inline std::size_t FirstDifference(std::string_view a, std::string_view b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first -
                                  a.begin());
}
