// WAVE images (a RIFF "WAVE" file as bytes) as PlaySound takes them from memory.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tbw::sound {

struct WaveFormat {
  int channels = 0;       // 1 or 2
  int bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)
  int samplesPerSec = 0;
  const uint8_t *data = nullptr;  // the "data" chunk's samples
  uint32_t frames = 0;            // whole sample frames in it
};

// Reads the RIFF header, the "fmt " chunk (uncompressed PCM only) and the "data" chunk.
// The image is read no further than `limit` bytes, nor past the size its RIFF header gives.
// Returns false, touching nothing beyond the limit, for anything malformed or unsupported.
bool ParseWaveImage(const void *image, size_t limit, WaveFormat *out);

// The samples as floats in -1..1, stereo mixed down to mono.
std::vector<float> DecodeMono(const WaveFormat &wave);

// The most PlaySound reads from an image whose extent it does not know.
constexpr size_t kMaxWaveImage = 64u << 20;

}  // namespace tbw::sound
