#include "winmm/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace tbw::sound {

namespace {

constexpr int kHalfTaps = 16;  // taps on each side of the output instant
constexpr int kPhases = 256;   // kernel table resolution per input sample
constexpr double kPi = 3.14159265358979323846;

// Windowed sinc (Blackman) sampled at kPhases points per tap; `cutoff` is a fraction of the
// rate of the kernel's own unit (input samples when upsampling).
struct Kernel {
  std::vector<float> table;

  explicit Kernel(double cutoff) : table(2 * kHalfTaps * kPhases + 1) {
    for (size_t i = 0; i < table.size(); i++) {
      double x = static_cast<double>(i) / kPhases - kHalfTaps;  // in input samples
      double s = x == 0 ? 1.0 : std::sin(2 * kPi * cutoff * x) / (2 * kPi * cutoff * x);
      double w =
          0.42 + 0.5 * std::cos(kPi * x / kHalfTaps) + 0.08 * std::cos(2 * kPi * x / kHalfTaps);
      table[i] = static_cast<float>(2 * cutoff * s * w);
    }
  }
  float At(double x) const {  // x in -kHalfTaps..kHalfTaps
    double p = (x + kHalfTaps) * kPhases;
    size_t i = static_cast<size_t>(p);
    if (i + 1 >= table.size()) return table.back();
    float f = static_cast<float>(p - i);
    return table[i] + f * (table[i + 1] - table[i]);
  }
};

}  // namespace

std::vector<float> Resample(const std::vector<float> &in, int fromRate, int toRate, bool loop) {
  if (in.empty() || fromRate <= 0 || toRate <= 0 || fromRate == toRate) return in;
  const int64_t n = static_cast<int64_t>(in.size());
  // Output sample m stands at input position m x num / den.
  int64_t outLen, num, den;
  if (loop) {
    outLen = std::max<int64_t>(1, std::llround(static_cast<double>(n) * toRate / fromRate));
    num = n;
    den = outLen;
  } else {
    outLen = (n * toRate + fromRate - 1) / fromRate;
    num = fromRate;
    den = toRate;
  }
  const int64_t g = std::gcd(num, den);
  num /= g;
  den /= g;

  // The kernel passes up to 0.45 of the lower of the two rates; downsampling stretches it.
  static const Kernel kernel(0.45);
  const double scale = std::min(1.0, static_cast<double>(toRate) / fromRate);
  const int reach = static_cast<int>(std::ceil(kHalfTaps / scale));
  const int taps = 2 * reach;

  // The input with `reach` samples either side: silence, or the loop's own wrap.
  std::vector<float> ext(static_cast<size_t>(n + 2 * reach + 1), 0.0f);
  for (int64_t i = 0; i < static_cast<int64_t>(ext.size()); i++) {
    int64_t k = i - reach;
    if (loop) {
      ext[i] = in[((k % n) + n) % n];
    } else if (k >= 0 && k < n) {
      ext[i] = in[k];
    }
  }
  auto weightsFor = [&](int64_t phase, float *w) {
    const double frac = static_cast<double>(phase) / den;
    for (int j = 0; j < taps; j++) {
      double x = (frac + reach - 1 - j) * scale;  // output instant minus tap, in kernel units
      w[j] = (x <= -kHalfTaps || x >= kHalfTaps) ? 0.0f : kernel.At(x) * static_cast<float>(scale);
    }
  };
  // A rate pair repeats its phases every `den` outputs (320 for 22050 -> 48000): weigh each once.
  std::vector<float> table;
  if (den <= 4096) {
    table.resize(static_cast<size_t>(den) * taps);
    for (int64_t p = 0; p < den; p++) weightsFor(p, &table[p * taps]);
  }
  std::vector<float> scratch(taps), out(static_cast<size_t>(outLen));
  for (int64_t m = 0; m < outLen; m++) {
    const int64_t pos = m * num;
    const int64_t centre = pos / den, phase = pos % den;
    const float *w =
        table.empty() ? (weightsFor(phase, scratch.data()), scratch.data()) : &table[phase * taps];
    const float *x = &ext[centre + 1];
    float acc = 0;
    for (int j = 0; j < taps; j++) acc += x[j] * w[j];
    out[m] = acc;
  }
  return out;
}

}  // namespace tbw::sound
