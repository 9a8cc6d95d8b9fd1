// The random source of the sound bag: a 15-bit linear congruential generator that re-seeds
// itself from the millisecond clock every 1001 draws, and the bag of used sound ids.
#pragma once
#include <cstdint>
#include <vector>

class RANDOM_GENERATOR {
 public:
  RANDOM_GENERATOR();
  void Reseed();
  int Range(int low, int high);  // low + r mod (high - low + 1); needs low <= high

  int Rand15();  // one draw, 0..32767
  void Seed(uint32_t seed);

  int32_t nDraws;    // Range calls since the last seeding
  uint32_t dwState;  // the generator's 32-bit state
};

// SoundBag[i] is 1 while sound id i has been drawn in the current cycle (slots 0..34).
#define SOUND_BAG_SLOTS 35

// Static objects, defined with the program's others in their construction order (the entry
// point's unit): SoundBag first of all, RandomGenerator last (seeded by the clock then).
extern std::vector<int> SoundBag;
extern RANDOM_GENERATOR RandomGenerator;
