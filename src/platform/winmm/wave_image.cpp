#include "winmm/wave_image.h"

#include <cstring>

namespace tbw::sound {

namespace {

uint32_t Le32(const uint8_t *p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool ParseWaveImage(const void *image, size_t limit, WaveFormat *out) {
  const auto *p = static_cast<const uint8_t *>(image);
  if (!p || limit < 12) return false;
  if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
  // The RIFF size counts everything after its own field; never read past it or the limit.
  uint64_t end = 8 + static_cast<uint64_t>(Le32(p + 4));
  if (end > limit) end = limit;

  WaveFormat wave;
  bool haveFormat = false;
  uint64_t pos = 12;
  while (pos + 8 <= end) {
    const uint8_t *chunk = p + pos;
    uint32_t size = Le32(chunk + 4);
    uint64_t body = pos + 8;
    if (body + size > end) {
      // Only a data chunk may run short (a truncated file): keep what is there.
      if (std::memcmp(chunk, "data", 4) != 0) return false;
      size = static_cast<uint32_t>(end - body);
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return false;
      const uint8_t *f = chunk + 8;
      int tag = Le16(f);
      wave.channels = Le16(f + 2);
      wave.samplesPerSec = static_cast<int>(Le32(f + 4));
      int blockAlign = Le16(f + 12);
      wave.bitsPerSample = Le16(f + 14);
      if (tag != 1) return false;  // WAVE_FORMAT_PCM
      if (wave.channels != 1 && wave.channels != 2) return false;
      if (wave.bitsPerSample != 8 && wave.bitsPerSample != 16) return false;
      if (wave.samplesPerSec < 1000 || wave.samplesPerSec > 192000) return false;
      if (blockAlign != wave.channels * wave.bitsPerSample / 8) return false;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return false;  // samples mean nothing before their format
      wave.data = chunk + 8;
      wave.frames = size / static_cast<uint32_t>(wave.channels * wave.bitsPerSample / 8);
      *out = wave;
      return true;
    }
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  return false;
}

std::vector<float> DecodeMono(const WaveFormat &wave) {
  std::vector<float> samples(wave.frames);
  const uint8_t *p = wave.data;
  for (uint32_t i = 0; i < wave.frames; i++) {
    float sum = 0;
    for (int c = 0; c < wave.channels; c++) {
      if (wave.bitsPerSample == 8) {
        sum += (static_cast<int>(*p) - 128) / 128.0f;
        p += 1;
      } else {
        sum += static_cast<int16_t>(Le16(p)) / 32768.0f;
        p += 2;
      }
    }
    samples[i] = sum / static_cast<float>(wave.channels);
  }
  return samples;
}

}  // namespace tbw::sound
