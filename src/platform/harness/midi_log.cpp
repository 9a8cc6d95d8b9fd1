#include "harness/midi_log.h"

#include "winmm/mm_record.h"

namespace tbh {

uint64_t TimerPeriods() { return tbw::mm::Periods(); }

std::vector<TimerCall> TimerCalls() {
  std::vector<TimerCall> out;
  for (const tbw::mm::TimerCall &c : tbw::mm::TimerCalls())
    out.push_back({static_cast<TimerCallKind>(c.kind), c.arg, c.result, c.tick});
  return out;
}

void TimerKillWaits(bool waits) { tbw::mm::SetKillWaits(waits); }

size_t TimersNotKilled() { return tbw::mm::TimersNotKilled(); }

std::vector<MidiCall> MidiCalls() {
  std::vector<MidiCall> out;
  for (const tbw::mm::MidiCall &c : tbw::mm::MidiCalls())
    out.push_back({static_cast<MidiCallKind>(c.kind), c.value, c.result, c.tick, c.clock});
  return out;
}

std::vector<MidiCall> MidiMessagesSent() {
  std::vector<MidiCall> out;
  for (const MidiCall &c : MidiCalls())
    if (c.kind == MidiCallKind::ShortMsg && c.result == 0) out.push_back(c);
  return out;
}

void ClearMidiRecords() { tbw::mm::ClearRecords(); }

void RecordMidiCalls(bool on) { tbw::mm::PauseRecording(!on); }

void SetFakeMidiDevices(std::vector<FakeMidiDevice> devices, bool mapperOpenFails) {
  std::vector<tbw::mm::FakeDevice> fakes;
  for (const FakeMidiDevice &d : devices) fakes.push_back({d.name, d.capsFail, d.openFail});
  tbw::mm::SetFakeDevices(std::move(fakes), mapperOpenFails);
}

}  // namespace tbh
