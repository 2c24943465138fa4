#pragma once
// A CMYK colour as the host's colour calls take it: four percentages 0..100.
#include <cstdint>

struct CmykColor {
  std::int32_t cyan = 0;
  std::int32_t magenta = 0;
  std::int32_t yellow = 0;
  std::int32_t black = 0;
};
