// Band-limited sample-rate conversion of whole clips, done once when a clip starts, so that
// the mixer plays at the output's own rate without images of the clips' 22050 Hz spectrum.
#pragma once
#include <vector>

namespace tbw::sound {

// One-shot clips: the result covers the whole clip (silence assumed outside it).
// Loops: the result is exactly periodic again, its length the nearest whole number of output
// samples (the pitch moves by far less than anyone can hear).
std::vector<float> Resample(const std::vector<float> &in, int fromRate, int toRate, bool loop);

}  // namespace tbw::sound
