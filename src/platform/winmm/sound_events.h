// Under the headless backend the player sounds nothing and records instead what it was
// asked to do, for the test harness to read back.
#pragma once
#include <cstdint>
#include <vector>

namespace tbw::sound {

enum class EventKind { Play, Loop, Stop, Beep };

struct Event {
  uint32_t tick = 0;  // the program's clock when the call was made
  EventKind kind = EventKind::Stop;
  const void *image = nullptr;  // the WAVE image played or looped (null for Stop and Beep)
  uint32_t durationMs = 0;      // one pass of that image
  unsigned beepType = 0;        // MessageBeep's argument
};

void Record(const Event &event);
std::vector<Event> RecordedEvents();
void ClearRecordedEvents();

// The image the effect voice would be sounding at `tick` by the record (null: silence).
const void *RecordedEffectAt(uint32_t tick);

}  // namespace tbw::sound
