// The music: how late the multimedia timer calls back at 1 ms over 10 s, and what one
// callback of the player costs while the tune plays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "harness/midi_log.h"
#include "sound/midi_player.h"
#include "winapi.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Lateness {
  Clock::time_point start;
  std::vector<double> atMs;  // each call's time after `start`
  std::atomic<int> calls{0};
};

void CALLBACK NoteTime(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto *l = reinterpret_cast<Lateness *>(user);
  const int n = l->calls;
  if (static_cast<size_t>(n) >= l->atMs.size()) return;
  l->atMs[n] = std::chrono::duration<double, std::milli>(Clock::now() - l->start).count();
  l->calls = n + 1;
}

// Each call's lateness against its due time, start + slot ms. The timer's own start lies a
// thread's creation after `start`: it is taken as that of the earliest of the first calls.
// After a delay of more than a period the timer skips the missed slots; so does this count.
std::vector<double> LatenessOf(const std::vector<double> &atMs) {
  double offset = atMs[0] - 1;
  for (size_t i = 0; i < 100 && i < atMs.size(); i++) offset = std::min(offset, atMs[i] - (i + 1));
  std::vector<double> late;
  long slot = 0;
  for (double t : atMs) {
    slot++;
    late.push_back(t - offset - slot);
    if (late.back() > 1) slot = static_cast<long>(t - offset);  // the timer skips ahead too
  }
  return late;
}

// p50, p99 and max of the lateness of 10000 calls of a 1 ms periodic timer.
void BM_TimerLateness(benchmark::State &state) {
  for (auto _ : state) {
    Lateness l;
    l.atMs.assign(10000, 0.0);
    timeBeginPeriod(1);
    l.start = Clock::now();
    UINT id = timeSetEvent(1, 0, NoteTime, reinterpret_cast<DWORD_PTR>(&l), TIME_PERIODIC);
    while (l.calls < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    timeKillEvent(id);
    timeEndPeriod(1);
    std::vector<double> v = LatenessOf(l.atMs);
    std::sort(v.begin(), v.end());
    state.counters["p50_ms"] = v[v.size() / 2];
    state.counters["p99_ms"] = v[v.size() * 99 / 100];
    state.counters["max_ms"] = v.back();
  }
}
BENCHMARK(BM_TimerLateness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One player callback on the program's tune, with the device open as on the desktop (the
// messages go to the synthesizer's queue). 80000 periods stay inside one pass of the tune.
void BM_MusicCallback(benchmark::State &state) {
  tbh::RecordMidiCalls(false);
  static MIDIMESSAGES player;
  HMIDIOUT h = NULL;
  midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL);
  player.objFile.hMidiOut = h;
  const std::string path = std::string(TB_GEN_DIR) + "/music/tintabel3.mid";
  if (LoadMidiFile(path.c_str(), &player.objFile)) {
    state.SkipWithError("no tune");
    return;
  }
  player.objFile.fSpeed = 1.0f;
  player.objFile.uTimerPeriod = 1;
  player.Rewind(&player.objFile);
  for (auto _ : state)
    MIDIMESSAGES::MidiTimerProc(0, 0, reinterpret_cast<DWORD_PTR>(&player), 0, 0);
  FreeMidiFile(&player.objFile);
  midiOutClose(h);
  tbh::RecordMidiCalls(true);
}
BENCHMARK(BM_MusicCallback)->Iterations(80000)->Unit(benchmark::kNanosecond);

}  // namespace
