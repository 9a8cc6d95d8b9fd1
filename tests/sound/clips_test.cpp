// The 38 generated clips: format, ids and lengths, seamless loops, soft edges, level and
// variety of the start sounds, and their place in the program's resources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

#include "common/clip_reader.h"
#include "sound/sound_effects.h"

namespace {

const double kPi = 3.14159265358979323846;

struct ClipRow {
  int first, last, bits, minMs, maxMs;
};
const ClipRow kTable[] = {
    {1, 4, 16, 447, 454}, {5, 34, 8, 417, 469},   {35, 35, 16, 50, 50},
    {36, 36, 16, 49, 49}, {37, 37, 16, 409, 409}, {38, 38, 16, 105, 105},
};

double Peak(const std::vector<double> &x) {
  double m = 0;
  for (double v : x) m = std::max(m, std::fabs(v));
  return m;
}

double Db(double v) { return 20 * std::log10(v); }

// RMS of the loudest 150 ms (the whole clip when shorter).
double LoudestWindowRms(const std::vector<double> &x) {
  size_t w = std::min<size_t>(x.size(), 3307);
  double sum = 0, best = 0;
  for (size_t i = 0; i < x.size(); i++) {
    sum += x[i] * x[i];
    if (i >= w) sum -= x[i - w] * x[i - w];
    if (i + 1 >= w) best = std::max(best, sum);
  }
  return std::sqrt(best / w);
}

// A coarse spectrogram: 32 log-spaced bands from 100 Hz to 10 kHz over 1024-sample frames.
std::vector<double> Fingerprint(const std::vector<double> &x) {
  const int N = 1024, hop = 512;
  std::vector<double> v;
  for (int s = 0; s + N <= 9216; s += hop) {
    for (int b = 0; b < 32; b++) {
      double f = 100 * std::pow(100.0, b / 31.0);
      std::complex<double> acc = 0, w = std::polar(1.0, -2 * kPi * f / 22050), e = 1;
      for (int k = 0; k < N; k++, e *= w) {
        double sample = s + k < (int)x.size() ? x[s + k] : 0.0;
        acc += sample * (0.5 - 0.5 * std::cos(2 * kPi * k / N)) * e;
      }
      v.push_back(std::abs(acc));
    }
  }
  double norm = 0;
  for (double a : v) norm += a * a;
  for (double &a : v) a /= std::sqrt(norm);
  return v;
}

}  // namespace

TEST(Clips, FormatIdAndLengthMatchTheTable) {
  for (const ClipRow &row : kTable) {
    for (int id = row.first; id <= row.last; id++) {
      SCOPED_TRACE("clip " + std::to_string(id));
      ClipFile c = ReadClip(id);
      ASSERT_TRUE(c.wellFormed) << ClipPath(id);
      EXPECT_EQ(c.formatTag, 1);
      EXPECT_EQ(c.channels, 1);
      EXPECT_EQ(c.rate, 22050);
      EXPECT_EQ(c.bits, row.bits);
      EXPECT_EQ(c.blockAlign, row.bits / 8);
      EXPECT_EQ(c.byteRate, 22050u * row.bits / 8);
      long ms = std::lround(c.Ms());
      EXPECT_GE(ms, row.minMs);
      EXPECT_LE(ms, row.maxMs);
    }
  }
}

TEST(Clips, LoopsWrapWithoutASeam) {
  for (int id : {FILL_LOOP_SOUND, WIPE_LOOP_SOUND}) {
    SCOPED_TRACE("clip " + std::to_string(id));
    ClipFile c = ReadClip(id);
    ASSERT_TRUE(c.wellFormed);
    const std::vector<double> &x = c.samples;
    const size_t n = x.size();
    auto at = [&](long i) { return x[((i % (long)n) + n) % n]; };
    // Across the wrap the waveform must move no faster, and bend no sharper, than it does
    // anywhere inside the clip.
    double maxStep = 0, maxBend = 0;
    for (long i = 1; i + 1 < (long)n; i++) {
      maxStep = std::max(maxStep, std::fabs(x[i + 1] - x[i]));
      maxBend = std::max(maxBend, std::fabs(x[i + 1] - 2 * x[i] + x[i - 1]));
    }
    const double lsb = 1.0 / 32768;
    EXPECT_LE(std::fabs(at(0) - at(-1)), maxStep + lsb);
    EXPECT_LE(std::fabs(at(1) - 2 * at(0) + at(-1)), maxBend + 2 * lsb);
    EXPECT_LE(std::fabs(at(0) - 2 * at(-1) + at(-2)), maxBend + 2 * lsb);
    EXPECT_GT(LoudestWindowRms(x), 0.03) << "a loop must be heard";
  }
}

TEST(Clips, NoClippingNoOffsetAndSoftStartsAndEnds) {
  for (int id = 1; id <= SOUND_COUNT; id++) {
    SCOPED_TRACE("clip " + std::to_string(id));
    ClipFile c = ReadClip(id);
    ASSERT_TRUE(c.wellFormed);
    const std::vector<double> &x = c.samples;
    double peak = Peak(x);
    EXPECT_LT(peak, 0.75);  // headroom: nothing near full scale
    double mean = 0;
    for (double v : x) mean += v / x.size();
    EXPECT_LT(std::fabs(mean), 0.002);  // no offset, which would thump as a sound starts or stops
    if (id == FILL_LOOP_SOUND || id == WIPE_LOOP_SOUND) continue;  // loops have no edges
    const double step = c.bits == 8 ? 1.0 / 128 : 1.0 / 32768;
    EXPECT_LE(std::fabs(x.front()), step);
    EXPECT_LE(std::fabs(x.back()), step);
    // The first millisecond and the last five stay well below the clip's peak.
    std::vector<double> head(x.begin(), x.begin() + 22), tail(x.end() - 110, x.end());
    EXPECT_LT(Peak(head), 0.25 * peak);
    EXPECT_LT(Peak(tail), 0.25 * peak);
  }
}

TEST(Clips, AllSoundAtAboutTheSameComfortableLevel) {
  std::vector<double> startDb;
  for (int id = 1; id <= FILL_START_LAST; id++)
    startDb.push_back(Db(LoudestWindowRms(ReadClip(id).samples)));
  double mean = 0;
  for (double d : startDb) mean += d / startDb.size();
  EXPECT_GT(mean, -24.0);
  EXPECT_LT(mean, -12.0);
  for (int id = 1; id <= SOUND_COUNT; id++) {
    SCOPED_TRACE("clip " + std::to_string(id));
    double d = Db(LoudestWindowRms(ReadClip(id).samples));
    EXPECT_NEAR(d, mean, id <= FILL_START_LAST ? 2.5 : 6.0);
  }
}

TEST(Clips, TheStartSoundsAreDistinct) {
  std::vector<std::vector<double>> prints;
  for (int id = 1; id <= FILL_START_LAST; id++) prints.push_back(Fingerprint(ReadClip(id).samples));
  for (int a = 0; a < FILL_START_LAST; a++) {
    for (int b = a + 1; b < FILL_START_LAST; b++) {
      double sim = 0;
      for (size_t k = 0; k < prints[a].size(); k++) sim += prints[a][k] * prints[b][k];
      EXPECT_LT(sim, 0.9) << "clips " << a + 1 << " and " << b + 1 << " sound alike";
    }
  }
}

TEST(Clips, TheSoundTableHoldsEachClipFromTheResources) {
  HMODULE module = GetModuleHandleA(nullptr);
  LoadSoundEffects(module);
  for (int id = 1; id <= SOUND_COUNT; id++) {
    SCOPED_TRACE("clip " + std::to_string(id));
    ClipFile file = ReadClip(id);
    ASSERT_NE(lpSoundData[id], nullptr);
    ASSERT_NE(hSoundResource[id], nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "WAVE");
    ASSERT_EQ(SizeofResource(module, found), file.bytes.size());
    EXPECT_EQ(std::memcmp(lpSoundData[id], file.bytes.data(), file.bytes.size()), 0);
  }
}
