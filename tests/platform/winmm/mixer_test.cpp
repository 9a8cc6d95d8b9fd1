// The player's mixer and sample decoding, rendered without an audio device.
#include <gtest/gtest.h>

#include <cmath>

#include "common/clip_reader.h"
#include "common/wave_builder.h"
#include "winmm/resample.h"
#include "winmm/sound_mixer.h"
#include "winmm/wave_image.h"

using tbw::sound::Clip;
using tbw::sound::ClipRef;
using tbw::sound::Mixer;

namespace {

const double kPi = 3.14159265358979323846;

ClipRef MakeClip(std::vector<float> samples, int rate = 22050) {
  auto c = std::make_shared<Clip>();
  c->samples = std::move(samples);
  c->rate = rate;
  return c;
}

ClipRef Sine(double freq, int frames, float amp = 0.5f) {
  std::vector<float> s(frames);
  for (int i = 0; i < frames; i++)
    s[i] = amp * static_cast<float>(std::sin(2 * kPi * freq * i / 22050));
  return MakeClip(s);
}

std::vector<float> Render(Mixer &m, int frames, int channels = 1) {
  std::vector<float> out(static_cast<size_t>(frames) * channels, 9.0f);
  m.Render(out.data(), frames, channels);
  return out;
}

float MaxStep(const std::vector<float> &x) {
  float m = 0;
  for (size_t i = 1; i < x.size(); i++) m = std::max(m, std::fabs(x[i] - x[i - 1]));
  return m;
}

}  // namespace

TEST(WaveDecode, EightAndSixteenBitSamplesAndStereoMixDown) {
  WaveSpec s8, s16, st;
  s8.bits = 8;
  st.channels = 2;
  struct Case {
    std::vector<uint8_t> image;
    std::vector<float> expected;
  };
  const Case cases[] = {
      {Riff({{"fmt ", FmtBody(s8)}, {"data", {0x80, 0xFF, 0x00, 0xC0}}}),
       {0, 127 / 128.f, -1, 0.5f}},
      {Riff({{"fmt ", FmtBody(s16)}, {"data", {0x00, 0x80, 0xFF, 0x7F, 0x00, 0x40}}}),
       {-1, 32767 / 32768.f, 0.5f}},
      {Riff({{"fmt ", FmtBody(st)}, {"data", {0x00, 0x40, 0x00, 0xC0, 0x00, 0x40, 0x00, 0x40}}}),
       {0, 0.5f}},
  };
  for (const Case &c : cases) {
    tbw::sound::WaveFormat wave;
    ASSERT_TRUE(tbw::sound::ParseWaveImage(c.image.data(), c.image.size(), &wave));
    EXPECT_EQ(tbw::sound::DecodeMono(wave), c.expected);
  }
  // The limit is respected even when the header claims more.
  std::vector<uint8_t> image =
      Riff({{"fmt ", FmtBody(s16)}, {"data", std::vector<uint8_t>(100, 0)}});
  tbw::sound::WaveFormat wave;
  ASSERT_TRUE(tbw::sound::ParseWaveImage(image.data(), image.size() - 50, &wave));
  EXPECT_EQ(wave.frames, 25u);
  EXPECT_FALSE(tbw::sound::ParseWaveImage(image.data(), 30, &wave));
}

TEST(Mixer, ResamplesToTheOutputRateAndEndsAClipPlayedOnce) {
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    Mixer m(rate);
    const int frames = 2205;  // 100 ms at 22050
    m.PlayEffect(Sine(1000, frames), false);
    std::vector<float> out = Render(m, rate / 5);  // 200 ms
    // 1 kHz at the output rate: compare with the ideal sine after the fade-in.
    const int played = rate / 10;
    double err = 0;
    for (int i = m.RampInFrames(); i < played - 4; i++)
      err = std::max(err, std::fabs(out[i] - 0.5 * std::sin(2 * kPi * 1000.0 * i / rate)));
    EXPECT_LT(err, 0.01);
    for (int i = played + 2; i < rate / 5; i++) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_FALSE(m.EffectPlaying());
  }
}

TEST(Mixer, ALoopRepeatsUntilStoppedAndStopFadesOutWithoutAClick) {
  Mixer m(44100);
  m.PlayEffect(Sine(441, 1000), true);        // 441 Hz fits 1000 samples exactly 20 times
  std::vector<float> out = Render(m, 44125);  // stop at a crest, where a cut would click most
  EXPECT_TRUE(m.EffectPlaying());
  double peakLate = 0;
  for (int i = 40000; i < 44100; i++) peakLate = std::max(peakLate, (double)std::fabs(out[i]));
  EXPECT_GT(peakLate, 0.49);  // still sounding after 50 passes

  m.StopEffect();
  std::vector<float> tail = Render(m, 2000);
  tail.insert(tail.begin(), out.back());  // the step into the fade counts too
  EXPECT_FALSE(m.EffectPlaying());
  const float sineStep = static_cast<float>(0.5 * 2 * kPi * 441 / 44100);
  EXPECT_LE(MaxStep(tail), sineStep * 1.1f);
  for (int i = m.RampOutFrames() + 1; i <= 2000; i++) ASSERT_EQ(tail[i], 0.0f) << i;
}

// The output may stop pulling a silent mixer: never while a voice, a fade-out included, is left.
TEST(Mixer, IsSilentOnlyOnceNoVoiceIsLeft) {
  Mixer m(44100);
  m.PlayEffect(Sine(441, 1000), true);
  Render(m, 100);
  EXPECT_FALSE(m.Silent()) << "a loop plays";
  m.StopEffect();
  Render(m, m.RampOutFrames() - 1);
  EXPECT_FALSE(m.Silent()) << "the loop fades out";
  Render(m, 2);
  EXPECT_TRUE(m.Silent()) << "faded out";
  m.PlayBeep(MakeClip(std::vector<float>(100, 0.1f)));
  Render(m, 10);
  EXPECT_FALSE(m.Silent()) << "a beep plays";
  Render(m, 1000);
  EXPECT_TRUE(m.Silent()) << "the beep is over";
}

TEST(Mixer, ReplacingTheEffectCrossesOverSmoothly) {
  Mixer m(48000);
  m.PlayEffect(MakeClip(std::vector<float>(22050, 0.5f)), false);  // a held level
  float before = Render(m, 1000).back();
  m.PlayEffect(MakeClip(std::vector<float>(22050, -0.5f)), false);
  std::vector<float> out = Render(m, 1000);
  out.insert(out.begin(), before);
  // From +0.5 to -0.5 in steps no larger than the fades allow: no jump.
  EXPECT_LT(MaxStep(out), 1.0f / m.RampOutFrames() + 1.0f / m.RampInFrames());
  EXPECT_NEAR(out.back(), -0.5f, 1e-6);
}

TEST(Mixer, TheBeepMixesWithTheEffectInEveryChannel) {
  Mixer m(44100);
  m.PlayEffect(MakeClip(std::vector<float>(22050, 0.25f)), true);
  m.PlayBeep(MakeClip(std::vector<float>(2205, 0.125f)));
  std::vector<float> out = Render(m, 5000, 2);  // the beep lasts 4410 frames here
  EXPECT_NEAR(out[2 * 100], 0.375f, 1e-6);
  EXPECT_EQ(out[2 * 100], out[2 * 100 + 1]);
  EXPECT_NEAR(out[2 * 4800], 0.25f, 1e-6);  // the beep ended, the effect did not
  EXPECT_TRUE(m.EffectPlaying());
}

TEST(Mixer, TheFillAndWipeLoopsStaySmoothAcrossTheirWraps) {
  for (int id : {35, 36}) {
    SCOPED_TRACE(id);
    ClipFile file = ReadClip(id);
    ASSERT_TRUE(file.wellFormed);
    std::vector<float> s(file.samples.begin(), file.samples.end());
    float clipStep = MaxStep(s);
    Mixer m(48000);
    m.PlayEffect(MakeClip(s), true);
    std::vector<float> out = Render(m, 48000);
    // At 48 kHz each output step is under half a clip step; wraps must be no rougher.
    std::vector<float> steady(out.begin() + 100, out.end());
    EXPECT_LT(MaxStep(steady), clipStep * 0.6f);
  }
}

TEST(Resample, UpsamplesCleanlyAndKeepsLoopsPeriodic) {
  using tbw::sound::Resample;
  // A 1 kHz tone comes out as the same tone at the new rate, up or down.
  const int pairs[][2] = {{22050, 44100}, {22050, 48000}, {44100, 22050}, {11025, 48000}};
  for (auto [from, to] : pairs) {
    SCOPED_TRACE(testing::Message() << from << " -> " << to);
    std::vector<float> tone(from / 10);
    for (size_t i = 0; i < tone.size(); i++) tone[i] = 0.5f * std::sin(2 * kPi * 1000.0 * i / from);
    std::vector<float> out = Resample(tone, from, to, false);
    EXPECT_EQ(out.size(), (tone.size() * to + from - 1) / from);  // the whole clip, no more
    double err = 0;
    for (int i = 100; i < (int)out.size() - 100; i++)
      err = std::max(err, std::fabs(out[i] - 0.5 * std::sin(2 * kPi * 1000.0 * i / to)));
    EXPECT_LT(err, 0.005);
  }
  // A 9 kHz tone leaves no image at 22050 - 9000 Hz.
  std::vector<float> high = Resample(Sine(9000, 4410)->samples, 22050, 48000, false);
  auto power = [&](double f) {
    double re = 0, im = 0;
    for (int i = 2000; i < 6000; i++) {
      re += high[i] * std::cos(2 * kPi * f * i / 48000);
      im += high[i] * std::sin(2 * kPi * f * i / 48000);
    }
    return re * re + im * im;
  };
  EXPECT_LT(power(13050) / power(9000), 1e-4);  // at least 40 dB down

  // A loop keeps a whole number of samples and its seam.
  ClipFile loop = ReadClip(35);
  ASSERT_TRUE(loop.wellFormed);
  std::vector<float> in(loop.samples.begin(), loop.samples.end());
  std::vector<float> out = Resample(in, 22050, 48000, true);
  EXPECT_EQ(out.size(), 2399u);  // 1102 x 48000 / 22050 = 2398.8
  std::vector<float> twice(out);
  twice.insert(twice.end(), out.begin(), out.end());
  EXPECT_LT(MaxStep(twice), MaxStep(in) * 0.6f);
}
