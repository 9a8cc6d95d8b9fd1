// The sounds of MessageBeep: short, soft chimes, one per kind of message.
#pragma once
#include "winmm/sound_mixer.h"

namespace tbw::sound {

ClipRef BeepClip(unsigned type);

}  // namespace tbw::sound
