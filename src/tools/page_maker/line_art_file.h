// The page file the program reads as line art and turns into a blank page of its own on load.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/page_maker/images.h"

namespace pagemaker {

// A "TB" page file of 1-bit line art: a device-independent bitmap's headers with the magic
// "TB", a two-colour table, rows bottom-up, the leftmost pixel in the highest bit, a set bit
// for paper and a clear bit for line.
std::vector<uint8_t> LineArtPageFile(const LineMask &page);

}  // namespace pagemaker
