// Cursor and icon resources: the .cur and .ico files of the table, decoded to ARGB.
#include <cstring>

#include "core/contracts.h"
#include "resources/cursor_decode.h"
#include "resources/dib_decode.h"

namespace tbw {
namespace {

uint32_t Le32(const uint8_t *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct DirEntry {
  int width, height, bitCount;
  int hotX, hotY;  // cursor files only
  uint32_t size, offset;
};

// The entry to show: the wanted size if there is one (32 x 32 by default, the size a cursor
// has on our 800 x 600 screen), else the largest; among equals the deepest colour.
int Score(const DirEntry &e, int want) {
  const int sizeScore = e.width == want ? 1 << 20 : e.width * e.height;
  return sizeScore * 64 + e.bitCount;
}

// A PNG image in an icon file (Windows Vista's large icons): our decoder reads DIBs only.
bool IsPng(const uint8_t *p, size_t size) {
  static const uint8_t kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return size >= 8 && std::memcmp(p, kMagic, 8) == 0;
}

}  // namespace

bool DecodeCursorFile(const uint8_t *data, size_t size, CursorImage *out, int want) {
  if (data == nullptr || size < 6) return false;
  const uint16_t reserved = Le16(data), kind = Le16(data + 2), count = Le16(data + 4);
  if (reserved != 0 || (kind != 1 && kind != 2) || count == 0) return false;
  if (size < 6 + 16u * count) return false;
  bool found = false;
  DirEntry best{};
  for (unsigned i = 0; i < count; ++i) {
    const uint8_t *p = data + 6 + 16 * i;
    DirEntry e;
    e.width = p[0] == 0 ? 256 : p[0];
    e.height = p[1] == 0 ? 256 : p[1];
    e.hotX = kind == 2 ? Le16(p + 4) : -1;
    e.hotY = kind == 2 ? Le16(p + 6) : -1;
    e.bitCount = kind == 1 ? Le16(p + 6) : 0;
    e.size = Le32(p + 8);
    e.offset = Le32(p + 12);
    if (e.offset > size || e.size > size - e.offset || e.size < 40) continue;
    if (IsPng(data + e.offset, e.size)) continue;
    if (kind == 2 || e.bitCount == 0) e.bitCount = Le16(data + e.offset + 14);
    if (!found || Score(e, want) > Score(best, want)) best = e, found = true;
  }
  if (!found) return false;
  DecodedImage img;
  if (!DecodeDib(data + best.offset, best.size, 0, true, &img)) return false;
  out->width = img.width;
  out->height = img.height;
  out->argb = std::move(img.argb);
  // An icon used as a cursor points with its centre; a cursor names its hot spot.
  out->hotX = best.hotX >= 0 ? best.hotX : img.width / 2;
  out->hotY = best.hotY >= 0 ? best.hotY : img.height / 2;
  if (out->hotX >= out->width) out->hotX = out->width - 1;
  if (out->hotY >= out->height) out->hotY = out->height - 1;
  return true;
}

bool LoadResourceCursorImage(const char *type, const char *name, CursorImage *out, int want) {
  ResourceData res;
  if (!FindEmbeddedResource(type, name, &res)) return false;
  CursorImage image;
  if (!DecodeCursorFile(res.data, res.size, &image, want)) return false;
  *out = std::move(image);
  return true;
}

}  // namespace tbw
