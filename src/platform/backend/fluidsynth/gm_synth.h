// The General MIDI synthesizer itself: FluidSynth with a GM soundfont, taking short messages
// and rendering stereo audio. The audio thread plays it once it is loaded; the samples of a
// preset are read in on a loader thread of their own (ReadWanted), never in the audio
// callback: a drum kit takes about 20 ms to read.
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "backend/fluidsynth/preset_font.h"

typedef struct _fluid_hashtable_t fluid_settings_t;
typedef struct _fluid_synth_t fluid_synth_t;

namespace tbw::fluid {

struct FluidLib;

class GmSynth {
 public:
  GmSynth() = default;
  GmSynth(const GmSynth &) = delete;
  GmSynth &operator=(const GmSynth &) = delete;
  ~GmSynth();
  // Loads libfluidsynth (the first time) and reads the soundfont's preset tables for output at
  // `rate` frames per second; false when it cannot. Only the presets that play are read in,
  // each as a soundfont of its own (preset_font.h), when they play.
  bool Load(const char *soundfont, int rate);
  // One short message, in the midiOutShortMsg packing. False, with nothing done, for a note
  // whose preset is still being read in: the caller holds it, and what comes after it, until
  // a later block.
  bool Apply(uint32_t word);
  // Any thread but the audio thread, allocating nothing: the preset that `program` gives on
  // `channel` is wanted soon (the sender asks at a channel's first note after a program
  // change, which the audio thread applies a fixed latency later).
  void Want(int channel, int program);
  // The loader thread: waits until a preset is wanted (half a second at most), then reads in
  // every preset wanted so far.
  void ReadWanted();
  // What midiOutReset asks: every note of every channel off.
  void Reset();
  // `frames` frames of the left and right channels.
  void Render(float *left, float *right, int frames);
  // No voice sounds (the reverb may still ring).
  bool Idle();

 private:
  const FluidLib *lib_ = nullptr;
  fluid_settings_t *settings_ = nullptr;
  fluid_synth_t *synth_ = nullptr;
  PresetFonts fonts_;
  // A program change reaches FluidSynth at its channel's next note. With dynamic sample loading
  // choosing a preset loads its samples, and opening the device sets all sixteen channels to
  // program 0, most of which never play: the grand piano alone would hold tens of megabytes.
  static int PresetIndex(int channel, int program);
  bool Select(int channel);
  // Per preset (bank 0, then the drum bank): 0 not wanted, 1 wanted, 2 read in and pinned.
  std::array<std::atomic<uint8_t>, 256> preset_{};
  std::mutex wantMutex_;
  std::condition_variable wanted_;
  // The audio thread chooses a preset only while no preset is being read in, and a preset is
  // read in only while the audio thread chooses none: the samples' reference counts are
  // FluidSynth's own, without a lock.
  std::atomic<bool> reading_{false}, choosing_{false};
  std::array<int, 16> program_{};
  std::array<bool, 16> pending_ = MakePending();
  static std::array<bool, 16> MakePending() {
    std::array<bool, 16> a;
    a.fill(true);
    return a;
  }
};

}  // namespace tbw::fluid
