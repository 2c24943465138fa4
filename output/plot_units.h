#pragma once
// Inches to the plot file's plotter units (1/1016 inch) as signed 32-bit integers. A value that
// is not a number, or whose units do not fit 32 bits, becomes -2147483648: the plotter's mark
// for "no such position", also what the empty corner of a list without segments turns into.
#include <cstdint>

// Rounded: v * 1016 + 0.5, cut towards zero (so -3.7 units give -3, -0.3 units 0).
std::int32_t RoundedPlotUnits(double inches);
// Truncated: v * 1016, cut towards zero; for the page size in the PS line, the mark diameter
// and the QR size.
std::int32_t TruncatedPlotUnits(double inches);
