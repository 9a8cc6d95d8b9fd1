// Decoding of .cur and .ico files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/contracts.h"

namespace tbw {

// The file's image to show (`want` x `want` when it has one, else the largest; the deepest
// colour among equals) as ARGB, with the cursor's hot spot (an icon's centre). Images stored
// as PNG are passed over. False when malformed.
bool DecodeCursorFile(const uint8_t *data, size_t size, CursorImage *out, int want = 32);

}  // namespace tbw
