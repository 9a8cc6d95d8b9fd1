// ALSA writes its complaints to stderr when a machine has no sound card, at every start;
// QuietAlsa sends them nowhere unless TB_AUDIO_DEBUG is set. Call before SDL opens audio.
#pragma once

namespace tbw::sdl {

void QuietAlsa();

}  // namespace tbw::sdl
