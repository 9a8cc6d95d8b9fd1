#include "backend/fluidsynth/gm_synth.h"

#include "backend/fluidsynth/fluid_lib.h"

#include <chrono>
#include <string>
#include <thread>

namespace tbw::fluid {

namespace {
constexpr double kGain = 0.3;  // the music sits under the effects
constexpr int kDrumChannel = 9;
}  // namespace

GmSynth::~GmSynth() {
  if (synth_) lib_->delete_fluid_synth(synth_);
  if (settings_) lib_->delete_fluid_settings(settings_);
}

bool GmSynth::Load(const char *soundfont, int rate) {
  if (!(lib_ = Fluid())) return false;
  settings_ = lib_->new_fluid_settings();
  lib_->fluid_settings_setnum(settings_, "synth.sample-rate", rate);
  lib_->fluid_settings_setnum(settings_, "synth.gain", kGain);
  lib_->fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  lib_->fluid_settings_setint(settings_, "synth.threadsafe-api", 0);  // the audio thread alone
  lib_->fluid_settings_setint(settings_, "synth.cpu-cores", 1);
  // Light on the processor: the reverb stays, the chorus goes, a few dozen voices suffice.
  lib_->fluid_settings_setint(settings_, "synth.chorus.active", 0);
  lib_->fluid_settings_setint(settings_, "synth.polyphony", 48);
  // A GM synthesizer: the presets are bank 0's and, on the drum channel, bank 128's, whatever
  // bank a file selects (only those are read in).
  lib_->fluid_settings_setstr(settings_, "synth.midi-bank-select", "gm");
  if (!fonts_.Open(soundfont) || !(synth_ = lib_->new_fluid_synth(settings_))) return false;
  fluid_sfloader_t *loader = lib_->new_fluid_defsfloader(settings_);
  if (!loader) return false;
  lib_->fluid_sfloader_set_callbacks(loader, PresetFonts::OpenFile, PresetFonts::ReadFile,
                                     PresetFonts::SeekFile, PresetFonts::TellFile,
                                     PresetFonts::CloseFile);
  lib_->fluid_synth_add_sfloader(synth_, loader);  // tried before the file loaders
  // No presets chosen yet: each channel gets its own at its first note (see Apply).
  return true;
}

bool GmSynth::Apply(uint32_t word) {
  const int status = word & 0xFF, d1 = (word >> 8) & 0x7F, d2 = (word >> 16) & 0x7F;
  const int ch = status & 0x0F;
  switch (status & 0xF0) {
    case 0x80:
      lib_->fluid_synth_noteoff(synth_, ch, d1);
      break;
    case 0x90:
      if (d2 && pending_[ch] && !Select(ch)) return false;
      lib_->fluid_synth_noteon(synth_, ch, d1, d2);
      break;  // velocity 0 is a note off
    case 0xA0:
      lib_->fluid_synth_key_pressure(synth_, ch, d1, d2);
      break;
    case 0xB0:
      lib_->fluid_synth_cc(synth_, ch, d1, d2);
      break;
    case 0xC0:
      program_[ch] = d1;
      pending_[ch] = true;
      break;
    case 0xD0:
      lib_->fluid_synth_channel_pressure(synth_, ch, d1);
      break;
    case 0xE0:
      lib_->fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7));
      break;
    default:
      break;
  }
  return true;
}

int GmSynth::PresetIndex(int channel, int program) {
  return (channel == kDrumChannel ? 128 : 0) + (program & 0x7F);
}

// Audio thread: the channel's pending program, once its preset has been read in.
bool GmSynth::Select(int channel) {
  std::atomic<uint8_t> &state = preset_[PresetIndex(channel, program_[channel])];
  if (state.load() != 2) {
    // Asked for here only when the sender did not: without the lock, so the loader may
    // hear of it only at its next look.
    uint8_t none = 0;
    if (state.compare_exchange_strong(none, 1)) wanted_.notify_one();
    return false;
  }
  choosing_.store(true);
  if (reading_.load()) {
    choosing_.store(false);
    return false;
  }
  lib_->fluid_synth_program_change(synth_, channel, program_[channel]);
  choosing_.store(false);
  pending_[channel] = false;
  return true;
}

void GmSynth::Want(int channel, int program) {
  uint8_t none = 0;
  if (!preset_[PresetIndex(channel, program)].compare_exchange_strong(none, 1)) return;
  std::lock_guard<std::mutex> lk(wantMutex_);  // held by the loader only while it looks
  wanted_.notify_one();
}

void GmSynth::ReadWanted() {
  {
    std::unique_lock<std::mutex> lk(wantMutex_);
    // The audio thread asks without the lock: a look every half second finds what it asked.
    wanted_.wait_for(lk, std::chrono::milliseconds(500), [this] {
      for (const std::atomic<uint8_t> &state : preset_)
        if (state.load() == 1) return true;
      return false;
    });
  }
  for (int i = 0; i < static_cast<int>(preset_.size()); i++) {
    if (preset_[i].load() != 1) continue;
    const int bank = i >= 128 ? 128 : 0, program = i & 0x7F;
    // A preset the soundfont lacks is read in as the one FluidSynth falls back on, under its
    // number; with neither it is marked read in all the same, and the channel stays silent.
    const std::string name = fonts_.Name(bank, program);
    reading_.store(true);
    while (choosing_.load()) std::this_thread::yield();
    // Loading a soundfont adds to the list the audio thread looks presets up in.
    const int font = name.empty() ? -1 : lib_->fluid_synth_sfload(synth_, name.c_str(), 0);
    if (font >= 0) lib_->fluid_synth_pin_preset(synth_, font, bank, program);
    reading_.store(false);
    preset_[i].store(2);
  }
}

// As Windows does: the sustain pedal lifted and every note let go on every channel, so the
// notes fade out by their own release rather than stop dead.
void GmSynth::Reset() {
  for (int ch = 0; ch < 16; ch++) {
    lib_->fluid_synth_cc(synth_, ch, 64, 0);   // sustain off
    lib_->fluid_synth_cc(synth_, ch, 123, 0);  // all notes off
  }
}

void GmSynth::Render(float *left, float *right, int frames) {
  lib_->fluid_synth_write_float(synth_, frames, left, 0, 1, right, 0, 1);
}

bool GmSynth::Idle() { return lib_->fluid_synth_get_active_voice_count(synth_) == 0; }

}  // namespace tbw::fluid
