#include "sound/sound_effects.h"

#include "app/base/settings.h"
#include "sound/clip_volume.h"
#include "sound/random.h"

HGLOBAL hSoundResource[SOUND_COUNT + 1];
const void *lpSoundData[SOUND_COUNT + 1];

void LoadSoundEffects(HINSTANCE instance) {
  for (int id = 1; id <= SOUND_COUNT; id++) {
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), "WAVE");
    hSoundResource[id] = found ? LoadResource(instance, found) : nullptr;
    lpSoundData[id] = hSoundResource[id] ? LockResource(hSoundResource[id]) : nullptr;
    // A volume a parent set is in the clip itself: the player plays clips as they are.
    if (lpSoundData[id] && nEffectsVolume < 100) {
      const void *scaled =
          ScaledClip(lpSoundData[id], SizeofResource(instance, found), nEffectsVolume);
      if (scaled) lpSoundData[id] = scaled;
    }
  }
}

void PlaySoundEffect(int id) {
  PlaySoundA(static_cast<LPCSTR>(lpSoundData[id]), nullptr, SND_ASYNC | SND_MEMORY);
}

void LoopSoundEffect(int id) {
  PlaySoundA(static_cast<LPCSTR>(lpSoundData[id]), nullptr, SND_ASYNC | SND_MEMORY | SND_LOOP);
}

void StopSoundEffect() { PlaySoundA(nullptr, nullptr, 0); }

int DrawFromSoundBag(int low, int high) {
  int first = RandomGenerator.Range(low, high);
  if (SoundBag[first] == 0) {
    SoundBag[first] = 1;
    return first;
  }
  int r = first;
  for (;;) {
    if (++r > high) r = 1;
    if (r == first) {
      // Every id of the cycle has been drawn: a new cycle starts with any id but `first`.
      for (int &slot : SoundBag) slot = 0;
      do {
        r = RandomGenerator.Range(low, high);
      } while (r == first);
    }
    if (SoundBag[r] == 0) {
      SoundBag[r] = 1;
      return r;
    }
  }
}
