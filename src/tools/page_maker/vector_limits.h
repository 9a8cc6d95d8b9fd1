// Vector drawings are programs of a kind: a few hundred bytes of SVG filters or nested PDF
// forms can run for hours or take every byte of memory. They are drawn in a child process
// with its memory and processor time limited and a bound on the time waited for it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/page_maker/images.h"

namespace pagemaker {

struct VectorLimits {
  uint64_t memoryBytes = 1024ull << 20;  // beyond what the page maker has taken already
  int cpuSeconds = 20;                   // summed over the library's threads
  int waitSeconds = 30;                  // a drawing stuck waiting counts as well
};

enum class VectorKind { Svg, Pdf };

// The drawing drawn (DecodeSvg or DecodePdf) under `limits`; empty with `why` set, in a
// parent's words, when it fails or runs out of them.
std::optional<GreyImage> DrawWithinLimits(VectorKind kind, const std::vector<uint8_t> &bytes,
                                          const VectorLimits &limits, std::string &why);

}  // namespace pagemaker
