// A strict reader of the generated clips for the tests: exactly RIFF, "fmt " and "data".
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct ClipFile {
  std::vector<uint8_t> bytes;
  bool wellFormed = false;  // RIFF/WAVE with a 16-byte "fmt " chunk, then "data", nothing else
  int formatTag = 0, channels = 0, rate = 0, bits = 0, blockAlign = 0;
  uint32_t byteRate = 0;
  std::vector<double> samples;  // -1..1

  double Ms() const { return samples.size() * 1000.0 / 22050.0; }
};

inline std::string ClipPath(int id) {
  char name[16];
  std::snprintf(name, sizeof name, "/sounds/%02d.wav", id);
  return std::string(TB_GEN_DIR) + name;
}

inline uint32_t ReadLe(const uint8_t *p, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; i--) v = (v << 8) | p[i];
  return v;
}

inline ClipFile ParseClip(std::vector<uint8_t> b) {
  ClipFile c;
  c.bytes = std::move(b);
  const std::vector<uint8_t> &d = c.bytes;
  if (d.size() < 44 || std::memcmp(&d[0], "RIFF", 4) || std::memcmp(&d[8], "WAVE", 4)) return c;
  if (ReadLe(&d[4], 4) != d.size() - 8) return c;
  if (std::memcmp(&d[12], "fmt ", 4) || ReadLe(&d[16], 4) != 16) return c;
  c.formatTag = ReadLe(&d[20], 2);
  c.channels = ReadLe(&d[22], 2);
  c.rate = ReadLe(&d[24], 4);
  c.byteRate = ReadLe(&d[28], 4);
  c.blockAlign = ReadLe(&d[32], 2);
  c.bits = ReadLe(&d[34], 2);
  if (std::memcmp(&d[36], "data", 4)) return c;
  uint32_t size = ReadLe(&d[40], 4);
  if (44 + size + (size & 1) != d.size()) return c;  // data is the last chunk, padded to even
  for (uint32_t i = 0; i < size;) {
    if (c.bits == 16) {
      c.samples.push_back(static_cast<int16_t>(ReadLe(&d[44 + i], 2)) / 32768.0);
      i += 2;
    } else {
      c.samples.push_back((d[44 + i] - 128) / 128.0);
      i += 1;
    }
  }
  c.wellFormed = true;
  return c;
}

inline ClipFile ReadClip(int id) {
  std::vector<uint8_t> bytes;
  if (FILE *f = std::fopen(ClipPath(id).c_str(), "rb")) {
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  return ParseClip(std::move(bytes));
}
