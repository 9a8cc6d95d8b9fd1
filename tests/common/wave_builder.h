// WAVE images built in memory for the player's tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct WaveSpec {
  int formatTag = 1, channels = 1, rate = 22050, bits = 16;
  int blockAlign = -1;  // -1: channels x bits / 8
  uint32_t fmtSize = 16;
};

inline void PutLe(std::vector<uint8_t> &v, uint32_t x, int n) {
  for (int i = 0; i < n; i++) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

inline void PutChunk(std::vector<uint8_t> &v, const char *id, const std::vector<uint8_t> &body) {
  v.insert(v.end(), id, id + 4);
  PutLe(v, static_cast<uint32_t>(body.size()), 4);
  v.insert(v.end(), body.begin(), body.end());
  if (body.size() & 1) v.push_back(0);
}

inline std::vector<uint8_t> FmtBody(const WaveSpec &s) {
  std::vector<uint8_t> f;
  int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8;
  PutLe(f, s.formatTag, 2);
  PutLe(f, s.channels, 2);
  PutLe(f, s.rate, 4);
  PutLe(f, s.rate * align, 4);
  PutLe(f, align, 2);
  PutLe(f, s.bits, 2);
  f.resize(s.fmtSize, 0);
  return f;
}

// A RIFF image of the given chunks; the RIFF size covers them exactly.
inline std::vector<uint8_t> Riff(
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> &chunks) {
  std::vector<uint8_t> body;
  body.insert(body.end(), {'W', 'A', 'V', 'E'});
  for (auto &c : chunks) PutChunk(body, c.first.c_str(), c.second);
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
  PutLe(v, static_cast<uint32_t>(body.size()), 4);
  v.insert(v.end(), body.begin(), body.end());
  return v;
}

// A playable image of `ms` milliseconds of silence at 22050 Hz.
inline std::vector<uint8_t> SilentWave(int ms, int bits = 16) {
  WaveSpec s;
  s.bits = bits;
  std::vector<uint8_t> data(static_cast<size_t>(22050) * ms / 1000 * (bits / 8),
                            bits == 8 ? 128 : 0);
  return Riff({{"fmt ", FmtBody(s)}, {"data", data}});
}
