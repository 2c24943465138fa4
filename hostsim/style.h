#pragma once
// Colours, outlines and fills of shapes.
#include <array>
#include <vector>

#include "platform/wintypes.h"

namespace hostsim {

enum ColorModel : LONG { kColorModelCmyk = 2, kColorModelRgb = 5 };

struct Color {
  LONG model = kColorModelCmyk;
  std::array<LONG, 4> components{0, 0, 0, 100};  // CMYK 0-100; RGB 0-255 in the first three

  static Color Cmyk(LONG c, LONG m, LONG y, LONG k) { return {kColorModelCmyk, {c, m, y, k}}; }
  static Color Rgb(LONG r, LONG g, LONG b) { return {kColorModelRgb, {r, g, b, 0}}; }
  friend bool operator==(const Color&, const Color&) = default;
};

// One dash and the gap after it, in multiples of the outline width.
struct DashEntry {
  LONG dash = 0;
  LONG gap = 0;
  friend bool operator==(const DashEntry&, const DashEntry&) = default;
};

enum OutlineKind : LONG { kOutlineNone = 0, kOutlineDrawn = 1 };

// New shapes get a thin solid black outline.
struct Outline {
  LONG kind = kOutlineDrawn;
  Color color;           // beside the kind, where it packs without a gap
  double width = 0.003;  // inches
  std::vector<DashEntry> dashes;  // empty: solid
};

struct Fill {
  bool uniform = false;  // false: no fill
  Color color;
};

}  // namespace hostsim
