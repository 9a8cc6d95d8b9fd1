// What the program asked the sound player to do, read back through the headless backend.
#pragma once
#include <cstdint>
#include <vector>

namespace tbh {

enum class SoundKind { Play, Loop, Stop, Beep };

struct SoundEvent {
  uint32_t tick = 0;  // the program's clock at the call
  SoundKind kind = SoundKind::Stop;
  const void *image = nullptr;  // the WAVE image played or looped (null for Stop, Beep)
  uint32_t durationMs = 0;      // one pass of that image
  unsigned beepType = 0;        // MessageBeep's argument (Beep)
};

// Every PlaySound (a null or refused image counts as Stop) and MessageBeep, in call order.
std::vector<SoundEvent> SoundEvents();
void ClearSoundEvents();

// The image the effect voice is sounding at `tick` (a once-played clip until its end, a loop
// until the next call), null when silent.
const void *SoundPlayingAt(uint32_t tick);
const void *SoundPlayingNow();

}  // namespace tbh
