// The General MIDI software synthesizer of both driver entries: FluidSynth with a GM
// soundfont (gm_synth.h), its audio mixed into the process's one audio output beside the
// sound effects. The soundfont is loaded once per process on a thread of its own and stays
// loaded; only the samples of the presets that play are read in. Messages sent before it is
// ready wait in order and are applied when it is. Without an audio output or a soundfont it
// stays silent.
#pragma once
#include "backend/driver.h"

namespace tbw::fluid {

// Each message is heard this long after it was sent: above the multimedia timer's 40 ms
// group plus an audio callback's 21 ms, with room for their jitter. (While the output plays,
// its own periods make the timer's calls, just before each block is rendered.)
constexpr int kLatencyMs = 90;

backend::Synthesizer &TheSynthesizer();
// The soundfont used, or null when none of the usual places has one.
const char *SoundfontPath();

}  // namespace tbw::fluid
