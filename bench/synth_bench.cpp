// The synthesizer while the tune starts: the longest audio block (1024 frames at 48 kHz, 21.3
// ms of sound) over the tune's first 3 s, played in real time, with each preset read in on
// the audio thread (as it was) and on the loader thread (as it is), side by side.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "backend/fluidsynth/gm_synth.h"
#include "backend/fluidsynth/synth.h"
#include "harness/midi_log.h"
#include "sound/midi_player.h"
#include "winapi.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 48000, kBlock = 1024, kPeriods = 3000;
using tbw::fluid::kLatencyMs;

// The tune's messages over its first periods, by period.
std::vector<std::pair<int, uint32_t>> TuneStart() {
  static MIDIMESSAGES player;
  HMIDIOUT h = NULL;
  midiOutOpen(&h, 0, 0, 0, CALLBACK_NULL);
  player.objFile.hMidiOut = h;
  std::vector<std::pair<int, uint32_t>> out;
  const std::string path = std::string(TB_GEN_DIR) + "/music/tintabel3.mid";
  if (LoadMidiFile(path.c_str(), &player.objFile)) return out;
  player.objFile.fSpeed = 1.0f;
  player.objFile.uTimerPeriod = 1;
  player.Rewind(&player.objFile);
  for (int period = 1; period <= kPeriods; period++) {
    tbh::ClearMidiRecords();
    MIDIMESSAGES::MidiTimerProc(0, 0, reinterpret_cast<DWORD_PTR>(&player), 0, 0);
    for (const tbh::MidiCall &c : tbh::MidiMessagesSent()) out.push_back({period, c.value});
  }
  FreeMidiFile(&player.objFile);
  midiOutClose(h);
  return out;
}

// Plays `tune` in real time and returns the longest block in milliseconds. `onAudioThread`:
// a held note's preset is read in there and then, as before; otherwise the sender asks for it
// when it sends the note, and a loader thread reads it in.
double LongestBlockMs(const std::vector<std::pair<int, uint32_t>> &tune, bool onAudioThread) {
  tbw::fluid::GmSynth synth;
  if (!synth.Load(tbw::fluid::SoundfontPath(), kRate)) return -1;
  std::atomic<bool> done{false};
  std::thread loader;
  if (!onAudioThread)
    loader = std::thread([&] {
      while (!done) synth.ReadWanted();
    });
  std::vector<float> left(kBlock), right(kBlock);
  size_t sent = 0, applied = 0;
  int program[16] = {};
  double longest = 0;
  const Clock::time_point start = Clock::now();
  for (int block = 0; block * kBlock < kRate * (kPeriods + 100) / 1000; block++) {
    std::this_thread::sleep_until(start +
                                  std::chrono::microseconds(block * kBlock * 1000000LL / kRate));
    const double nowMs = block * kBlock * 1000.0 / kRate;
    // What the timer has sent by now, asked for as the sender does.
    for (; sent < tune.size() && tune[sent].first <= nowMs; sent++) {
      const uint32_t w = tune[sent].second;
      if ((w & 0xF0) == 0xC0) program[w & 0x0F] = (w >> 8) & 0x7F;
      if (!onAudioThread && (w & 0xF0) == 0x90) synth.Want(w & 0x0F, program[w & 0x0F]);
    }
    const Clock::time_point t0 = Clock::now();
    for (; applied < sent && tune[applied].first + kLatencyMs <= nowMs; applied++) {
      if (synth.Apply(tune[applied].second)) continue;
      if (!onAudioThread) break;
      synth.ReadWanted();
      synth.Apply(tune[applied].second);
    }
    synth.Render(left.data(), right.data(), kBlock);
    longest =
        std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  done = true;
  if (loader.joinable()) loader.join();
  return longest;
}

void BM_TuneStartLongestAudioBlock(benchmark::State &state) {
  const auto tune = TuneStart();
  if (tune.empty() || !tbw::fluid::SoundfontPath()) {
    state.SkipWithError("no tune or no soundfont");
    return;
  }
  for (auto _ : state) {
    // The loader first: the audio-thread run then finds the samples in the page cache.
    state.counters["loader_thread_ms"] = LongestBlockMs(tune, false);
    state.counters["audio_thread_ms"] = LongestBlockMs(tune, true);
  }
}
BENCHMARK(BM_TuneStartLongestAudioBlock)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
