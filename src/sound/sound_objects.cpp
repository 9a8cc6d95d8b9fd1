// The sound subsystem's static objects. Their construction order relative to the program's
// other static objects (bag first, generator last) holds only within one translation unit;
// the program's entry unit may define them there instead, with this file removed.
#include "sound/random.h"

std::vector<int> SoundBag(SOUND_BAG_SLOTS, 0);
RANDOM_GENERATOR RandomGenerator;
