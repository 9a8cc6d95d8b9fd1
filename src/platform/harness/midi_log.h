// What the program asked of the multimedia timer and the MIDI output, read back through the
// headless backend, and pretend MIDI devices for the device choice.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tbh {

// Timer callbacks started so far in the process, over all timers.
uint64_t TimerPeriods();

enum class TimerCallKind { BeginPeriod, EndPeriod, SetEvent, KillEvent };
struct TimerCall {
  TimerCallKind kind;
  unsigned arg = 0;     // the period, the delay, or the timer id
  unsigned result = 0;  // what the call returned
  uint64_t tick = 0;    // TimerPeriods() at the call
};
std::vector<TimerCall> TimerCalls();
// Off: timeKillEvent keeps only Windows' promise (no new call starts) and returns without
// waiting for a call under way. Reset turns it back on.
void TimerKillWaits(bool waits);
// Timers still running that nobody has killed.
size_t TimersNotKilled();

enum class MidiCallKind { Open, ShortMsg, Reset, Close };
struct MidiCall {
  MidiCallKind kind;
  uint32_t value = 0;   // the message word (ShortMsg), the device id (Open)
  unsigned result = 0;  // MMSYSERR_...
  uint64_t tick = 0;    // TimerPeriods() at the call
  uint32_t clock = 0;   // the program's clock at the call
};
std::vector<MidiCall> MidiCalls();
// The short messages accepted by an open device, in order.
std::vector<MidiCall> MidiMessagesSent();
void ClearMidiRecords();

// Off: the timer and the MIDI output work as with an audio output (no records), for
// benchmarks that time them.
void RecordMidiCalls(bool on);

struct FakeMidiDevice {
  std::string name;
  bool capsFail = false;  // midiOutGetDevCapsA fails
  bool openFail = false;  // midiOutOpen fails
};
// From now on the MIDI output offers these devices instead of the synthesizer.
void SetFakeMidiDevices(std::vector<FakeMidiDevice> devices, bool mapperOpenFails = false);

}  // namespace tbh
