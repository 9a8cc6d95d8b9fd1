// Standard MIDI Files put together byte by byte for the loader and player tests.
#pragma once
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace midibytes {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes &b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void Put32(Bytes &b, uint32_t v) {
  Put16(b, v >> 16);
  Put16(b, v & 0xFFFF);
}

inline Bytes Header(int format, int tracks, int division, uint32_t length = 6) {
  Bytes b = {'M', 'T', 'h', 'd'};
  Put32(b, length);
  Put16(b, format);
  Put16(b, tracks);
  Put16(b, division);
  return b;
}

inline Bytes Chunk(const Bytes &events, const char *id = "MTrk") {
  Bytes b(id, id + 4);
  Put32(b, static_cast<uint32_t>(events.size()));
  b.insert(b.end(), events.begin(), events.end());
  return b;
}

// A header and track chunks holding the given events.
inline Bytes Smf(int format, int division, std::initializer_list<Bytes> tracks) {
  Bytes b = Header(format, static_cast<int>(tracks.size()), division);
  for (const Bytes &t : tracks) {
    Bytes c = Chunk(t);
    b.insert(b.end(), c.begin(), c.end());
  }
  return b;
}

inline Bytes Riff(const Bytes &smf) {
  Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0};
  b.insert(b.end(), smf.begin(), smf.end());
  return b;
}

inline Bytes operator+(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

inline void WriteFile(const std::string &path, const Bytes &b) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace midibytes
