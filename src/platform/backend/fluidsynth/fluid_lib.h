// libfluidsynth, loaded when the first note needs it rather than before main: the calls the
// synthesizer makes, looked up once. The build still depends on the library (the package
// names it); only the moment it is loaded moves.
#pragma once
#include <fluidsynth.h>

namespace tbw::fluid {

// clang-format off
#define TB_FLUID_CALLS(X) \
  X(new_fluid_settings) \
  X(delete_fluid_settings) \
  X(fluid_settings_setnum) \
  X(fluid_settings_setint) \
  X(fluid_settings_setstr) \
  X(new_fluid_synth) \
  X(delete_fluid_synth) \
  X(new_fluid_defsfloader) \
  X(fluid_sfloader_set_callbacks) \
  X(fluid_synth_add_sfloader) \
  X(fluid_synth_sfload) \
  X(fluid_synth_noteon) \
  X(fluid_synth_noteoff) \
  X(fluid_synth_key_pressure) \
  X(fluid_synth_cc) \
  X(fluid_synth_program_change) \
  X(fluid_synth_channel_pressure) \
  X(fluid_synth_pitch_bend) \
  X(fluid_synth_pin_preset) \
  X(fluid_synth_write_float) \
  X(fluid_synth_get_active_voice_count)
// clang-format on

struct FluidLib {
#define TB_FLUID_FIELD(name) decltype(&::name) name;
  TB_FLUID_CALLS(TB_FLUID_FIELD)
#undef TB_FLUID_FIELD
};

// Loads the library the first time (any thread); null when it or one of its calls is missing.
const FluidLib *Fluid();

}  // namespace tbw::fluid
