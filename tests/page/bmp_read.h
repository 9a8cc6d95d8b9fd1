// The picker's bitmaps as the build writes them, by resource number.
#pragma once
#include <string>

#include "common/bmp_file.h"

namespace swatch {

using Bmp8 = tbt::Bitmap;

inline std::string SwatchPath(int resource) {
  return std::string(TB_GEN_DIR) + "/bitmaps/swatch/" + std::to_string(resource) + ".bmp";
}

// False unless the file is one of the 8-bit bitmaps the build draws for the picker.
inline bool ReadBmp(const std::string &path, Bmp8 *out) {
  *out = tbt::ReadBmpFile(path);
  return out->Ok() && out->bits == 8;
}

}  // namespace swatch
