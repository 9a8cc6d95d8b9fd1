#include "backend/fluidsynth/fluid_lib.h"

#include <mutex>

#include "core/lazy_library.h"

namespace tbw::fluid {

namespace {

// The ABI of FluidSynth 2.2 and later, the one <fluidsynth.h> declares.
constinit LazyLibrary g_library("libfluidsynth.so.3");

// The whole table or none: the synthesizer is silent rather than half there.
const FluidLib *Open() {
  static FluidLib lib;  // the library stays loaded with the process
  bool complete = true;
#define TB_FLUID_LOOKUP(name)                                             \
  lib.name = reinterpret_cast<decltype(lib.name)>(g_library.Find(#name)); \
  complete = complete && lib.name;
  TB_FLUID_CALLS(TB_FLUID_LOOKUP)
#undef TB_FLUID_LOOKUP
  return complete ? &lib : nullptr;
}

}  // namespace

const FluidLib *Fluid() {
  static std::once_flag once;
  static const FluidLib *lib = nullptr;
  std::call_once(once, [] { lib = Open(); });
  return lib;
}

}  // namespace tbw::fluid
