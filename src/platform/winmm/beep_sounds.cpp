#include "winmm/beep_sounds.h"

#include <cmath>
#include <mutex>

namespace tbw::sound {

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A mellow bell note (a sine with a faint octave and twelfth) added into `out` at `start` s.
void AddChime(std::vector<float> &out, double start, double freq, double amp) {
  const int first = static_cast<int>(start * kRate);
  for (int i = first; i < static_cast<int>(out.size()); i++) {
    double t = static_cast<double>(i - first) / kRate;
    double env = std::exp(-t / 0.12) * std::fmin(1.0, t / 0.004);
    double s = std::sin(2 * kPi * freq * t) +
               0.25 * std::exp(-t / 0.04) * std::sin(4 * kPi * freq * t) +
               0.08 * std::exp(-t / 0.02) * std::sin(6 * kPi * freq * t);
    out[i] += static_cast<float>(amp * env * s);
  }
}

ClipRef MakeBeep(std::initializer_list<double> notes, double gap) {
  auto clip = std::make_shared<Clip>();
  clip->rate = kRate;
  const double length = gap * (notes.size() - 1) + 0.3;
  clip->samples.assign(static_cast<size_t>(length * kRate), 0.0f);
  double start = 0;
  for (double f : notes) {
    AddChime(clip->samples, start, f, 0.28);
    start += gap;
  }
  // Fade the last 20 ms to silence.
  const size_t n = clip->samples.size(), fade = kRate / 50;
  for (size_t i = 0; i < fade; i++) clip->samples[n - 1 - i] *= static_cast<float>(i) / fade;
  return clip;
}

}  // namespace

ClipRef BeepClip(unsigned type) {
  static std::once_flag once;
  static ClipRef simple, ok, hand, question, exclamation, asterisk;
  std::call_once(once, [] {
    simple = MakeBeep({880.0}, 0);
    ok = MakeBeep({1046.5, 1318.5}, 0.09);                // C6 E6
    hand = MakeBeep({784.0, 622.3}, 0.11);                // G5 down to D#5: a gentle "oh-oh"
    question = MakeBeep({659.3, 784.0}, 0.1);             // E5 up to G5
    exclamation = MakeBeep({880.0, 880.0}, 0.12);         // A5 twice
    asterisk = MakeBeep({1046.5, 1318.5, 1568.0}, 0.07);  // C6 E6 G6
  });
  switch (type & 0xF0) {
    case 0x10:
      return hand;  // MB_ICONHAND, MB_ICONERROR
    case 0x20:
      return question;  // MB_ICONQUESTION
    case 0x30:
      return exclamation;  // MB_ICONEXCLAMATION, MB_ICONWARNING
    case 0x40:
      return asterisk;  // MB_ICONASTERISK, MB_ICONINFORMATION
    default:
      break;
  }
  return type == 0xFFFFFFFFu ? simple : ok;
}

}  // namespace tbw::sound
