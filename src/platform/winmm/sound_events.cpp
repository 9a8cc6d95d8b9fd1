#include "winmm/sound_events.h"

#include <mutex>

namespace tbw::sound {

namespace {
std::mutex g_mutex;
std::vector<Event> g_events;
}  // namespace

void Record(const Event &event) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_events.push_back(event);
}

std::vector<Event> RecordedEvents() {
  std::lock_guard<std::mutex> lk(g_mutex);
  return g_events;
}

void ClearRecordedEvents() {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_events.clear();
}

const void *RecordedEffectAt(uint32_t tick) {
  std::lock_guard<std::mutex> lk(g_mutex);
  const Event *last = nullptr;
  for (const Event &e : g_events) {
    if (e.kind == EventKind::Beep) continue;  // beeps have their own voice
    if (static_cast<int32_t>(e.tick - tick) > 0) break;
    last = &e;
  }
  if (!last || last->kind == EventKind::Stop) return nullptr;
  if (last->kind == EventKind::Loop) return last->image;
  return tick - last->tick < last->durationMs ? last->image : nullptr;
}

}  // namespace tbw::sound
