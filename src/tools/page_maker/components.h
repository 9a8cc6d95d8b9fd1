// Connected components of a mask, on plain arrays.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/page_maker/images.h"

namespace pagemaker {

// label[i] is 1..count for the pixels that hold `value`, 0 for the others; area[k] is the
// pixel count of component k (area[0] unused). Components are numbered in reading order of
// their first pixel.
struct Components {
  std::vector<int32_t> label;
  std::vector<int> area;
  int count = 0;
};

enum class Neighbours { Four, Eight };

Components FindComponents(const LineMask &mask, uint8_t value, Neighbours neighbours);

}  // namespace pagemaker
