#include "harness/sound_log.h"

#include "core/contracts.h"
#include "winmm/sound_events.h"

namespace tbh {

std::vector<SoundEvent> SoundEvents() {
  std::vector<SoundEvent> out;
  for (const tbw::sound::Event &e : tbw::sound::RecordedEvents()) {
    out.push_back({e.tick, static_cast<SoundKind>(e.kind), e.image, e.durationMs, e.beepType});
  }
  return out;
}

void ClearSoundEvents() { tbw::sound::ClearRecordedEvents(); }

const void *SoundPlayingAt(uint32_t tick) { return tbw::sound::RecordedEffectAt(tick); }

const void *SoundPlayingNow() { return SoundPlayingAt(tbw::ClockPeek()); }

}  // namespace tbh
