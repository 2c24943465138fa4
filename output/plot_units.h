#pragma once
// Inches to the plot file's plotter units (1/1016 inch) as signed 32-bit integers. A value that
// is not a number, or whose units do not fit 32 bits, becomes -2147483648: the plotter's mark
// for "no such position", also what the empty corner of a list without segments turns into.
// Inline: every point of the plot text and of the clean-up goes through them.
#include <cstdint>
#include <limits>

#include "output/path_records.h"

// Units cut towards zero. Those strictly between -2^31 - 1 and 2^31 are exactly the ones whose
// cut fits 32 bits, and a NaN fails the test as well: a cast outside the range is undefined.
inline std::int32_t CutPlotUnits(double units) {
  if (!(units > -2147483649.0 && units < 2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(units);
}

// Rounded: v * 1016 + 0.5, cut towards zero (so -3.7 units give -3, -0.3 units 0).
inline std::int32_t RoundedPlotUnits(double inches) { return CutPlotUnits(inches * kPlotterUnitsPerInch + 0.5); }
// Truncated: v * 1016, cut towards zero; for the page size in the PS line, the mark diameter
// and the QR size.
inline std::int32_t TruncatedPlotUnits(double inches) { return CutPlotUnits(inches * kPlotterUnitsPerInch); }
