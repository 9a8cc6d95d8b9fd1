#include "backend/sdl/quiet_alsa.h"

#include <dlfcn.h>

#include "core/env.h"

namespace tbw::sdl {

namespace {

// ALSA's error handler: file, line, function, errno and a printf format with its arguments.
extern "C" void IgnoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

}  // namespace

void QuietAlsa() {
  if (EnvFlag("TB_AUDIO_DEBUG")) return;
  // SDL loads the same library later and shares its handler. It stays loaded.
  void *alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(IgnoreAlsaError);
}

}  // namespace tbw::sdl
