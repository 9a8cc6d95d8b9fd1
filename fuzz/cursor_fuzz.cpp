// The cursor and icon decoder on any file.
#include <cstddef>
#include <cstdint>

#include "core/contracts.h"
#include "resources/cursor_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  tbw::CursorImage image;
  tbw::DecodeCursorFile(data, size, &image);
  return 0;
}
