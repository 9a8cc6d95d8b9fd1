// The General MIDI software synthesizer behind MIDI output device 0: FluidSynth with a GM
// soundfont, its audio mixed into the process's one audio output beside the sound effects.
// The soundfont is loaded once per process on a thread of its own and stays loaded; only the
// samples of the presets that play are read in. Messages sent before it is ready wait in
// order and are applied when it is. Without an audio output or a soundfont it stays silent.
#pragma once
#include <cstdint>

namespace tbw::fluid {

// Starts loading, the first time; returns at once. Any thread.
void Start();
// Queues one short message, to be heard a fixed latency after `sentNs` (steady clock; 0: this
// moment). Any thread; allocates nothing.
void Send(uint32_t word, int64_t sentNs);
// The sustain pedal lifted and every note let go, on every channel; in order with the messages.
void Reset(int64_t sentNs);
// The soundfont used, or null when none of the usual places has one.
const char *SoundfontPath();
// Whether the synthesizer is loaded and mixed into the output (for benchmarks and checks).
bool Ready();

}  // namespace tbw::fluid
