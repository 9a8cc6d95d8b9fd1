#include "sound/random.h"

#include "winapi.h"

RANDOM_GENERATOR::RANDOM_GENERATOR() : nDraws(0), dwState(0) { Reseed(); }

void RANDOM_GENERATOR::Seed(uint32_t seed) { dwState = seed; }

int RANDOM_GENERATOR::Rand15() {
  dwState = dwState * 214013u + 2531011u;
  return static_cast<int>((dwState >> 16) & 0x7FFF);
}

void RANDOM_GENERATOR::Reseed() {
  Seed(timeGetTime());
  nDraws = 0;
}

int RANDOM_GENERATOR::Range(int low, int high) {
  if (++nDraws > 1000) Reseed();  // the draw under way is not counted
  uint32_t r;
  if (high < 32767) {
    r = static_cast<uint32_t>(Rand15());
  } else {
    uint32_t first = static_cast<uint32_t>(Rand15());
    r = (first << 15) | static_cast<uint32_t>(Rand15());
  }
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(high) - low + 1);
  return static_cast<int>(low + static_cast<int64_t>(r % span));
}
