// The General MIDI synthesizer itself: FluidSynth with a GM soundfont, taking short messages
// and rendering stereo audio. One thread uses it (the audio thread) once it is loaded.
#pragma once
#include <array>
#include <cstdint>

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace tbw::fluid {

class GmSynth {
 public:
  GmSynth() = default;
  GmSynth(const GmSynth &) = delete;
  GmSynth &operator=(const GmSynth &) = delete;
  ~GmSynth();
  // Reads the soundfont's structures for output at `rate` frames per second; false when it
  // cannot. Only the samples of the presets that play are read in, when they play.
  bool Load(const char *soundfont, int rate);
  // One short message, in the midiOutShortMsg packing.
  void Apply(uint32_t word);
  // What midiOutReset asks: every note of every channel off.
  void Reset();
  // `frames` frames of the left and right channels.
  void Render(float *left, float *right, int frames);

 private:
  fluid_settings_t *settings_ = nullptr;
  fluid_synth_t *synth_ = nullptr;
  int soundfont_ = -1;
  // A program change reaches FluidSynth at its channel's next note. With dynamic sample loading
  // choosing a preset loads its samples, and opening the device sets all sixteen channels to
  // program 0, most of which never play: the grand piano alone would hold tens of megabytes.
  std::array<int, 16> program_{};
  std::array<bool, 16> pending_ = MakePending();
  static std::array<bool, 16> MakePending() {
    std::array<bool, 16> a;
    a.fill(true);
    return a;
  }
};

}  // namespace tbw::fluid
