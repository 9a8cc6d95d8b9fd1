/*
 * Walks the RIFF chunks for the sample width and the data block, then scales that block inside a
 * full copy, so the source image stays untouched.
 */
#include "sound/clip_volume.h"

#include <cstring>
#include <new>

static DWORD ReadDword(const BYTE *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}
static WORD ReadWord(const BYTE *p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Scales the samples of one PCM data block in place.
static void ScaleSamples(BYTE *data, DWORD bytes, int bits, int percent) {
  if (bits == 8) {
    // 8-bit samples are unsigned around 128, so only the distance from 128 is scaled: 200 at 50
    // percent becomes 128 + 36 = 164.
    for (DWORD i = 0; i < bytes; i++)
      data[i] = static_cast<BYTE>(128 + (data[i] - 128) * percent / 100);
    return;
  }
  for (DWORD i = 0; i + 1 < bytes; i += 2) {
    int sample = static_cast<short>(ReadWord(data + i)) * percent / 100;
    data[i] = static_cast<BYTE>(sample & 0xFF);
    data[i + 1] = static_cast<BYTE>((sample >> 8) & 0xFF);
  }
}

const void *ScaledClip(const void *wave, DWORD bytes, int percent) {
  const BYTE *image = static_cast<const BYTE *>(wave);
  if (!image || bytes < 12 || memcmp(image, "RIFF", 4) != 0 || memcmp(image + 8, "WAVE", 4) != 0)
    return NULL;
  int bits = 0;
  DWORD dataAt = 0, dataBytes = 0;
  for (DWORD at = 12; at + 8 <= bytes;) {
    const DWORD size = ReadDword(image + at + 4);
    const DWORD body = at + 8;
    // Compared by subtraction because body + size could wrap in 32 bits; a chunk running past the
    // end stops the walk, keeping what was found before.
    if (size > bytes - body) break;
    if (memcmp(image + at, "fmt ", 4) == 0 && size >= 16) {
      if (ReadWord(image + body) != 1) return NULL;  // only plain PCM can be scaled
      bits = ReadWord(image + body + 14);
    } else if (memcmp(image + at, "data", 4) == 0) {
      dataAt = body;
      dataBytes = size;
    }
    at = body + size + (size & 1);
  }
  // A chunk's body starts at 20 or later, so 0 means no data chunk was found.
  if ((bits != 8 && bits != 16) || dataAt == 0) return NULL;
  BYTE *copy = new (std::nothrow) BYTE[bytes];
  if (!copy) return NULL;
  memcpy(copy, image, bytes);
  ScaleSamples(copy + dataAt, dataBytes, bits, percent);
  return copy;
}
