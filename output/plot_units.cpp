#include "output/plot_units.h"

#include <cmath>
#include <limits>

#include "output/path_records.h"

namespace {

std::int32_t CutToInt32(double units) {
  const double cut = std::trunc(units);
  // Written so that a NaN fails the test as well: a cast outside the range is undefined.
  if (!(cut >= -2147483648.0 && cut <= 2147483647.0)) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(cut);
}

}  // namespace

std::int32_t RoundedPlotUnits(double inches) { return CutToInt32(inches * kPlotterUnitsPerInch + 0.5); }

std::int32_t TruncatedPlotUnits(double inches) { return CutToInt32(inches * kPlotterUnitsPerInch); }
