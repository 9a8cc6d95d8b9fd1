#include "backend/fluidsynth/gm_synth.h"

#include <fluidsynth.h>

namespace tbw::fluid {

namespace {
constexpr double kGain = 0.3;  // the music sits under the effects
}  // namespace

GmSynth::~GmSynth() {
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
}

bool GmSynth::Load(const char *soundfont, int rate) {
  settings_ = new_fluid_settings();
  fluid_settings_setnum(settings_, "synth.sample-rate", rate);
  fluid_settings_setnum(settings_, "synth.gain", kGain);
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  fluid_settings_setint(settings_, "synth.threadsafe-api", 0);  // the audio thread alone
  fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  // Light on the processor: the reverb stays, the chorus goes, a few dozen voices suffice.
  fluid_settings_setint(settings_, "synth.chorus.active", 0);
  fluid_settings_setint(settings_, "synth.polyphony", 48);
  synth_ = new_fluid_synth(settings_);
  // No presets chosen yet: each channel gets its own at its first note (see Apply).
  return synth_ && (soundfont_ = fluid_synth_sfload(synth_, soundfont, 0)) >= 0;
}

void GmSynth::Apply(uint32_t word) {
  const int status = word & 0xFF, d1 = (word >> 8) & 0x7F, d2 = (word >> 16) & 0x7F;
  const int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth_, ch, d1);
      break;
    case 0x90:
      if (d2 && pending_[ch]) {
        fluid_synth_program_change(synth_, ch, program_[ch]);
        pending_[ch] = false;
      }
      fluid_synth_noteon(synth_, ch, d1, d2);
      break;  // velocity 0 is a note off
    case 0xA0:
      fluid_synth_key_pressure(synth_, ch, d1, d2);
      break;
    case 0xB0:
      fluid_synth_cc(synth_, ch, d1, d2);
      break;
    case 0xC0:
      program_[ch] = d1;
      pending_[ch] = true;
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_, ch, d1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7));
      break;
    default:
      break;
  }
}

// As Windows does: the sustain pedal lifted and every note let go on every channel, so the
// notes fade out by their own release rather than stop dead.
void GmSynth::Reset() {
  for (int ch = 0; ch < 16; ch++) {
    fluid_synth_cc(synth_, ch, 64, 0);   // sustain off
    fluid_synth_cc(synth_, ch, 123, 0);  // all notes off
  }
}

void GmSynth::Render(float *left, float *right, int frames) {
  fluid_synth_write_float(synth_, frames, left, 0, 1, right, 0, 1);
}

}  // namespace tbw::fluid
