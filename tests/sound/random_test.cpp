// The random source (its generator, Range and the re-seeding) and the no-repeat sound bag.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "harness/harness.h"
#include "sound/random.h"
#include "sound/sound_effects.h"

namespace {

// The generator as it is defined: state x 214013 + 2531011, bits 16..30 of the new state.
int RefDraw(uint32_t &state) {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

// A state whose next Range(1, 34) draws are exactly `picks` (found by a search).
uint32_t StateForPicks(std::vector<int> picks) {
  for (uint32_t s = 0;; s++) {
    uint32_t t = s;
    bool ok = true;
    for (int p : picks) ok = ok && 1 + RefDraw(t) % 34 == p;
    if (ok) return s;
  }
}

void ArrangeBag(const std::set<int> &freeIds) {
  for (int i = 0; i < SOUND_BAG_SLOTS; i++) SoundBag[i] = (i >= 1 && !freeIds.count(i)) ? 1 : 0;
}

}  // namespace

TEST(RandomGenerator, RangeUsesOneDrawBelow32767AndTwoFromThere) {
  struct Case {
    int low, high;
    bool twoDraws;
  };
  const Case cases[] = {{1, 34, false},          {1, 2, false},      {0, 32766, false},
                        {0, 32767, true},        {5, 1 << 20, true}, {-3, 100000, true},
                        {0, (1 << 30) - 1, true}};
  for (const Case &c : cases) {
    for (uint32_t seed : {0u, 1u, 977u, 0x89ABCDEFu}) {
      SCOPED_TRACE(testing::Message() << c.low << ".." << c.high << " seed " << seed);
      RandomGenerator.Seed(seed);
      RandomGenerator.nDraws = 0;
      uint32_t ref = seed;
      uint32_t r = static_cast<uint32_t>(RefDraw(ref));
      if (c.twoDraws) r = (r << 15) | static_cast<uint32_t>(RefDraw(ref));
      const int64_t span = static_cast<int64_t>(c.high) - c.low + 1;
      EXPECT_EQ(RandomGenerator.Range(c.low, c.high), c.low + static_cast<int64_t>(r % span));
      EXPECT_EQ(RandomGenerator.dwState, ref);  // exactly one or two draws were taken
    }
  }
}

TEST(RandomGenerator, SeedsFromTheClockAndReseedsEvery1001Draws) {
  tbh::Reset();
  tbh::Advance(5000);

  // With the read step 0 the program's clock stands still, so the seed is known.
  tbh::SetReadStep(0);
  RandomGenerator.Reseed();
  EXPECT_EQ(RandomGenerator.dwState, 5000u);
  EXPECT_EQ(RandomGenerator.nDraws, 0);

  // Every read of the clock moves it on by 1 ms: the clock tells which draws re-seeded.
  tbh::SetReadStep(1);
  std::vector<int> reseededAt;
  for (int call = 1; call <= 3100; call++) {
    uint32_t before = tbh::Now();
    RandomGenerator.Range(1, 34);
    if (tbh::Now() != before) reseededAt.push_back(call);
  }
  EXPECT_EQ(reseededAt, (std::vector<int>{1001, 2002, 3003}));
  EXPECT_EQ(RandomGenerator.nDraws, 3100 - 3003);  // the re-seeding draw itself is not counted
}

TEST(RandomGenerator, TheReseedingDrawUsesTheFreshSeed) {
  tbh::Reset();
  tbh::SetReadStep(0);
  tbh::Advance(777);
  RandomGenerator.Reseed();
  for (int i = 0; i < 1000; i++) RandomGenerator.Range(1, 34);
  tbh::Advance(1000);  // the clock now reads 1777
  uint32_t ref = 1777;
  EXPECT_EQ(RandomGenerator.Range(1, 34), 1 + RefDraw(ref) % 34);
  EXPECT_EQ(RandomGenerator.dwState, ref);
}

TEST(SoundBag, EveryCycleOf34DrawsGivesEachIdOnce) {
  std::vector<int> all(34);
  for (int i = 0; i < 34; i++) all[i] = i + 1;
  for (int cycle = 0; cycle < 6; cycle++) {
    std::vector<int> got;
    for (int i = 0; i < 34; i++) got.push_back(DrawFromSoundBag(1, 34));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, all) << "cycle " << cycle;
    EXPECT_EQ(SoundBag[0], 0);
  }
}

TEST(SoundBag, ATakenPickMovesUpToTheNearestFreeIdWrappingTo1) {
  struct Case {
    std::set<int> freeIds;
    int pick, expected;
  };
  const Case cases[] = {
      {{3}, 30, 3},                         // 31..34, then 1, 2, 3
      {{1}, 34, 1},                         // wraps straight from 34 to 1
      {{2, 10}, 5, 10},                     // the nearest above, not the nearest overall
      {{33}, 20, 33},   {{31, 5}, 31, 31},  // a free pick is taken as it is
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "pick " << c.pick);
    ArrangeBag(c.freeIds);
    RandomGenerator.Seed(StateForPicks({c.pick}));
    EXPECT_EQ(DrawFromSoundBag(1, 34), c.expected);
    EXPECT_EQ(SoundBag[c.expected], 1);
  }
}

TEST(SoundBag, AnExhaustedCycleRestartsWithAnyIdButThePickThatFoundItFull) {
  // All drawn; the pick is 7, and so is the next draw: the one after that (12) begins the
  // new cycle, with every other flag cleared.
  ArrangeBag({});
  RandomGenerator.Seed(StateForPicks({7, 7, 12}));
  RandomGenerator.nDraws = 0;
  EXPECT_EQ(DrawFromSoundBag(1, 34), 12);
  EXPECT_EQ(RandomGenerator.nDraws, 3);
  for (int i = 0; i < SOUND_BAG_SLOTS; i++) EXPECT_EQ(SoundBag[i], i == 12 ? 1 : 0) << i;

  // The last id of a cycle may open the next one: 34 is last here, then picked first.
  ArrangeBag({34});
  RandomGenerator.Seed(StateForPicks({34, 20, 34}));
  EXPECT_EQ(DrawFromSoundBag(1, 34), 34);
  EXPECT_EQ(DrawFromSoundBag(1, 34), 34);  // pick 20 found the bag full; 34 starts anew
}
