// The music: how late the multimedia timer wakes, the tempo it keeps on a loaded machine, and
// what one callback of the player costs while the tune plays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "harness/midi_log.h"
#include "winmm/mm_timer.h"
#include "sound/midi_player.h"
#include "winapi.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Lateness {
  std::vector<int64_t> dueNs, atNs;  // each call's period's due time, and when it ran
  std::atomic<int> calls{0};
};

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

void CALLBACK NoteTime(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto *l = reinterpret_cast<Lateness *>(user);
  const int n = l->calls;
  if (static_cast<size_t>(n) >= l->atNs.size()) return;
  l->atNs[n] = NowNs();
  l->dueNs[n] = tbw::mm::PeriodDueNs();
  l->calls = n + 1;
}

// Runs a 1 ms periodic timer for `calls` calls.
void RunTimer(Lateness *l, int calls) {
  l->atNs.assign(calls, 0);
  l->dueNs.assign(calls, 0);
  timeBeginPeriod(1);
  UINT id = timeSetEvent(1, 0, NoteTime, reinterpret_cast<DWORD_PTR>(l), TIME_PERIODIC);
  while (l->calls < calls) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  timeKillEvent(id);
  timeEndPeriod(1);
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(v.size() * p))];
}

// The 1 ms timer wakes once every kWakeEveryMs and makes that group's calls back to back, each
// stamped with its own period's due time (what the MIDI output stamps its messages with): how
// late each wake comes after the due time of the group's last period, over 10000 calls.
void BM_TimerLateness(benchmark::State &state) {
  for (auto _ : state) {
    Lateness l;
    RunTimer(&l, 10000);
    std::vector<double> wakes;
    for (int i = 1; i < l.calls; i++)
      if (l.dueNs[i] - l.dueNs[i - 1] != 1'000'000 ||
          i % tbw::mm::kWakeEveryMs == tbw::mm::kWakeEveryMs - 1)
        wakes.push_back((l.atNs[i] - l.dueNs[i]) / 1e6);
    state.counters["wake_p50_ms"] = Percentile(wakes, 0.5);
    state.counters["wake_p99_ms"] = Percentile(wakes, 0.99);
    state.counters["wake_max_ms"] = Percentile(wakes, 1.0);
  }
}
BENCHMARK(BM_TimerLateness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The audio output's periods, as SDL's thread would give them at 1024 frames and 48 kHz, on a
// thread of their own while `on` holds.
void OutputPeriods(std::atomic<bool> *on) {
  const auto period = std::chrono::nanoseconds(1024 * 1'000'000'000LL / 48000);
  Clock::time_point next = Clock::now();
  while (*on) {
    next += period;
    std::this_thread::sleep_until(next);
    tbw::mm::OutputPeriods().OnPeriod();
  }
  tbw::mm::OutputPeriods().OnPeriodsPause();
}

// The tempo with every core busy: periods played per period of real time over 10 s, as the
// tune would hear them (1.000 keeps the tune's 81.6 s pass), idle and loaded side by side; on
// the timer's own clock (the output asleep) and woken by the output's periods (it plays).
void BM_TimerTempoUnderLoad(benchmark::State &state) {
  const bool byOutput = state.range(0) != 0;
  for (auto _ : state) {
    for (bool loaded : {false, true}) {
      std::atomic<bool> stop{false};
      std::vector<std::thread> load;
      if (loaded)
        for (unsigned i = 0; i < 2 * std::thread::hardware_concurrency(); i++)
          load.emplace_back([&] {
            volatile uint64_t x = 0;
            while (!stop) x = x + 1;
          });
      std::atomic<bool> playing{byOutput};
      std::thread output;
      if (byOutput) output = std::thread(OutputPeriods, &playing);
      Lateness l;
      const Clock::time_point start = Clock::now();
      RunTimer(&l, 10000);
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      playing = false;
      if (output.joinable()) output.join();
      // The periods played against those that came due from the first call's to the last's:
      // a skipped period slows the tune. (What each call sends is stamped with its due time,
      // so how late a call runs does not move the tune; the lateness bench measures that.)
      const double played = (l.calls - 1) / 1e3;
      const double real = (l.dueNs[l.calls - 1] - l.dueNs[0]) / 1e9;
      state.counters[loaded ? "loaded_tempo" : "idle_tempo"] = played / real;
      state.counters[loaded ? "loaded_s" : "idle_s"] = seconds;
      stop = true;
      for (std::thread &t : load) t.join();
    }
  }
}
BENCHMARK(BM_TimerTempoUnderLoad)
    ->ArgName("output_periods")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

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
