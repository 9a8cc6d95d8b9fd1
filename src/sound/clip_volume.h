// A sound clip made quieter: a copy of a WAVE image with its samples scaled, for the effects
// volume a parent sets. The program plays the copy in place of the resource.
#pragma once
#include "winapi.h"

// A copy of the WAVE image `wave` (`bytes` long) with every sample scaled to `percent` of its
// amplitude, in memory of its own that lives as long as the program; null when the image is
// not 8- or 16-bit PCM or no memory is to be had (the clip then plays as it is).
const void *ScaledClip(const void *wave, DWORD bytes, int percent);
