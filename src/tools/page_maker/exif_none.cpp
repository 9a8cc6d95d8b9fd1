// Where no EXIF library is at hand (the Windows build), every photo is taken as upright.
#include "tools/page_maker/orientation.h"

namespace pagemaker {

int ExifOrientation(const std::vector<uint8_t> &) { return 1; }

}  // namespace pagemaker
