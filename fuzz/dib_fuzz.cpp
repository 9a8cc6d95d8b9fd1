// The bitmap decoder on any bytes: a whole .bmp file, and a packed DIB as a bitmap or as the
// image of an icon, with its pixels where the first bytes say.
#include <cstddef>
#include <cstdint>

#include "resources/dib_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  tbw::DecodedImage image;
  tbw::DecodeBmpFile(data, size, &image);
  if (size < 3) return 0;
  const bool icon = data[0] & 1;
  const size_t bitsOffset = data[1] < 128 ? 0 : static_cast<size_t>(data[2]) * 4;
  tbw::DecodedImage dib;
  tbw::DecodeDib(data + 3, size - 3, bitsOffset, icon, &dib);
  return 0;
}
