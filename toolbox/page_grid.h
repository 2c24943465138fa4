#pragma once
// The page grid every Generate operation shares: the selection placed on the active page and
// repeated in columns and rows, either with the typed counts (the block centred on the page) or
// with as many as fit between the margins (auto fill, the counts written back into the dialog).
// Inches, host page coordinates, y up.
#include <functional>
#include <optional>

class CVGAppPlugin;

// Grids whose instances times the selected shapes come to more than this are refused with
// nothing placed.
constexpr long long kMaxGridInstances = 100000;

struct GridRequest {
  bool autoFill = false;
  int xCount = 0;
  double xSpace = 0;
  int yCount = 0;
  double ySpace = 0;
  bool touchingColumns = false;  // the column pitch is the width alone, the X space plays no part
  // The magnitudes of the lengths the outlines add to a cell (offset, corner radius, overshoot),
  // summed: a grid whose outlines would leave the range of doubles is refused.
  double outlineLengths = 0;
};

struct PageFrame {
  double width, height;
  double marginTop, marginLeft, marginRight, marginBottom;
};

struct GridLayout {
  int xCount, yCount;
  double x0, y0;  // the block's left and top edges
  double w, h;    // the selection's size
  double xPitch, yPitch;
  double xGap;    // between neighbouring columns
  double CellLeft(int i) const { return x0 + i * xPitch; }
  double CellTop(int j) const { return y0 - j * yPitch; }
};

// The whole pitches that fit into a length and the length left over. A pitch of zero, or one or a
// length that is no finite number, fits nothing. A fit that is exact but for rounding counts as
// exact; a count beyond the int range comes back as INT_MAX.
struct PitchFit {
  int count;
  double remainder;
};
PitchFit FitPitches(double length, double pitch);

// Counts and block origin for a selection of `shapes` shapes measuring w x h; null when the grid
// would make more than kMaxGridInstances shapes, or when any position or size in it or in its
// outlines would be no finite number.
std::optional<GridLayout> PlanGrid(const PageFrame& page, double w, double h, long long shapes,
                                   const GridRequest& request);

// The grid around an operation's outlines: the selection test (nothing at all happens without a
// selected shape), batch mode on, the active layer remembered, page and selection measured, the
// selection placed and repeated, then `outlines`, then the remembered layer active again, batch
// mode off and the host redrawn. A host failure ends it with that layer active and batch mode off.
void RunPageGrid(CVGAppPlugin& plugin, const GridRequest& request,
                 const std::function<void(const GridLayout&)>& outlines);
