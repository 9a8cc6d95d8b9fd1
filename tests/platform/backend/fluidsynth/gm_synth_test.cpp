// The synthesizer heard through its own rendering: a preset read in off the audio thread, and
// what a reset does to notes that sound and to the sustain pedal.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "backend/fluidsynth/gm_synth.h"
#include "backend/fluidsynth/synth.h"

namespace {

constexpr int kRate = 48000;

class GmSynthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *soundfont = tbw::fluid::SoundfontPath();
    if (!soundfont) GTEST_SKIP() << "no GM soundfont installed";
    ASSERT_TRUE(synth_.Load(soundfont, kRate));
  }
  // RMS level in dB of the next `ms` milliseconds.
  double Level(int ms) {
    std::vector<float> left(kRate * ms / 1000), right(left.size());
    synth_.Render(left.data(), right.data(), static_cast<int>(left.size()));
    double sum = 0;
    for (size_t i = 0; i < left.size(); i++) sum += left[i] * left[i] + right[i] * right[i];
    return 10 * std::log10(sum / (2.0 * left.size()) + 1e-30);
  }
  tbw::fluid::GmSynth synth_;
};

// An organ holds its note for as long as the key or the pedal is down.
constexpr uint32_t kOrgan = 0x13C0, kPedalDown = 0x7F40B0, kNoteOn = 0x643C90, kNoteOff = 0x003C80;

// The audio thread never reads a preset in: a note whose preset is not read in yet waits for
// the loader, which reads it once the preset is wanted.
TEST_F(GmSynthTest, ANoteWaitsForItsPresetToBeReadInElsewhere) {
  synth_.Apply(kOrgan);
  EXPECT_FALSE(synth_.Apply(kNoteOn)) << "the note is held";
  EXPECT_LT(Level(10), -90.0) << "dB while the organ is read in";
  synth_.ReadWanted();  // asked for by the held note
  EXPECT_TRUE(synth_.Apply(kNoteOn));
  EXPECT_GT(Level(100), -40.0) << "dB of the organ";
  synth_.Want(0, 0x20);  // as the sender does, ahead of the note
  synth_.ReadWanted();
  EXPECT_TRUE(synth_.Apply(0x20C0));
  EXPECT_TRUE(synth_.Apply(0x643E90)) << "a preset asked for ahead plays at once";
}

TEST_F(GmSynthTest, AResetReleasesTheNotesAndLiftsThePedal) {
  synth_.Apply(kOrgan);
  synth_.Want(0, 0x13);
  synth_.ReadWanted();
  synth_.Apply(kPedalDown);
  synth_.Apply(kNoteOn);
  const double playing = Level(300);
  ASSERT_GT(playing, -40.0) << "the organ sounds";
  EXPECT_FALSE(synth_.Idle());
  synth_.Reset();
  EXPECT_GT(Level(10), playing - 30.0) << "dB in the 10 ms after the reset: a release, not a cut";
  Level(3000);
  EXPECT_LT(Level(100), -90.0) << "dB 3 s after the reset";
  EXPECT_TRUE(synth_.Idle()) << "no voice left: rendering can stop";

  // The pedal is up after the reset: a note now ends when its key does.
  synth_.Apply(kNoteOn);
  Level(300);
  synth_.Apply(kNoteOff);
  Level(3000);
  EXPECT_LT(Level(100), -90.0) << "dB 3 s after a note's key was let go";
}

}  // namespace
