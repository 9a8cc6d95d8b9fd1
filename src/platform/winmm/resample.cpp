#include "winmm/resample.h"

#include <algorithm>
#include <cmath>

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
  const long n = static_cast<long>(in.size());
  long outLen;
  double step;  // input samples per output sample
  if (loop) {
    outLen = std::max(1L, std::lround(static_cast<double>(n) * toRate / fromRate));
    step = static_cast<double>(n) / outLen;
  } else {
    outLen = static_cast<long>(std::ceil(static_cast<double>(n) * toRate / fromRate));
    step = static_cast<double>(fromRate) / toRate;
  }
  // The kernel passes up to 0.45 of the lower of the two rates; downsampling stretches it.
  static const Kernel kernel(0.45);
  const double scale = std::min(1.0, static_cast<double>(toRate) / fromRate);

  std::vector<float> out(outLen);
  for (long m = 0; m < outLen; m++) {
    double t = m * step;
    long centre = static_cast<long>(std::floor(t));
    double acc = 0;
    const long reach = static_cast<long>(kHalfTaps / scale);
    for (long k = centre - reach + 1; k <= centre + reach; k++) {
      double x = (t - k) * scale;
      if (x <= -kHalfTaps || x >= kHalfTaps) continue;
      float sample;
      if (loop) {
        sample = in[((k % n) + n) % n];
      } else {
        if (k < 0 || k >= n) continue;
        sample = in[k];
      }
      acc += sample * kernel.At(x);
    }
    out[m] = static_cast<float>(acc * scale);
  }
  return out;
}

}  // namespace tbw::sound
