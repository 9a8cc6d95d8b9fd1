// Decoding of .cur and .ico files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/contracts.h"

namespace tbw {

// The file's image to show (32 x 32 when it has one, else the largest; the deepest colour among
// equals) as ARGB, with the cursor's hot spot (an icon's centre). False when malformed.
bool DecodeCursorFile(const uint8_t *data, size_t size, CursorImage *out);

}  // namespace tbw
