// Under the headless backend the multimedia timer and the MIDI output record what the
// program asked of them, for the test harness to read back; and the harness can give the
// MIDI output a list of pretend devices instead of the synthesizer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tbw::mm {

// Timer callbacks started so far in the process, over all timers: the "tick" of a record.
uint64_t Periods();
void CountPeriod();

enum class TimerCallKind { BeginPeriod, EndPeriod, SetEvent, KillEvent };
struct TimerCall {
  TimerCallKind kind;
  unsigned arg = 0;     // the period, the delay, or the timer id
  unsigned result = 0;  // the call's return value
  uint64_t tick = 0;
};

// Off: timeKillEvent returns without waiting for a call under way, as Windows documents it.
void SetKillWaits(bool waits);
// Timers that still run and have not been killed.
size_t TimersNotKilled();

enum class MidiCallKind { Open, ShortMsg, Reset, Close };
struct MidiCall {
  MidiCallKind kind;
  uint32_t value = 0;  // the message word (ShortMsg), the device id (Open)
  unsigned result = 0;
  uint64_t tick = 0;   // Periods() at the call
  uint32_t clock = 0;  // the program's clock at the call
};

bool Recording();
// While paused the calls take the path they take with an audio output (the benchmarks).
void PauseRecording(bool paused);
void Record(const TimerCall &call);
void Record(const MidiCall &call);
std::vector<TimerCall> TimerCalls();
std::vector<MidiCall> MidiCalls();
void ClearRecords();
// The records cleared and the real devices back.
void ResetRecords();

// Pretend MIDI output devices (the tests' device choice). An empty list means the real one.
struct FakeDevice {
  std::string name;
  bool capsFail = false;
  bool openFail = false;
};
void SetFakeDevices(std::vector<FakeDevice> devices, bool mapperOpenFails);
bool FakeDevicesSet();
std::vector<FakeDevice> FakeDevices();
bool MapperOpenFails();

}  // namespace tbw::mm
