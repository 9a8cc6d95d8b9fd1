// The short sound effects: 38 WAVE clips in the program's resources, loaded and locked once,
// played from memory through the platform's single-voice asynchronous player.
#pragma once
#include "winapi.h"

// Sound ids (resource ids of type "WAVE").
#define FILL_START_SOUNDS 34  // 1..34: a fill's start sound, one drawn from the bag per fill
#define FILL_START_FIRST 1
#define FILL_START_LAST FILL_START_SOUNDS
#define FILL_LOOP_SOUND 35   // looped while a long fill runs
#define WIPE_LOOP_SOUND 36   // looped while a long wipe runs
#define WIPE_START_SOUND 37  // start of the clear wipe
#define PICK_SOUND 38        // a colour family or shade button is pressed
#define SOUND_COUNT 38

// The sound table, indexed by sound id (slot 0 unused): the loaded resource and the locked
// WAVE image it holds. A missing resource leaves a null slot.
extern HGLOBAL hSoundResource[SOUND_COUNT + 1];
extern const void *lpSoundData[SOUND_COUNT + 1];

void LoadSoundEffects(HINSTANCE instance);
void PlaySoundEffect(int id);  // plays once in the background
void LoopSoundEffect(int id);  // repeats until the next play or StopSoundEffect
void StopSoundEffect();

// A sound id in low..high for the next fill, no id repeating until all have been drawn.
int DrawFromSoundBag(int low, int high);
