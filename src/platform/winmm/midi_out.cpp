// MIDI output. Device 0 is the General MIDI software synthesizer; the MIDI mapper leads to it
// too. Under the headless backend nothing sounds and every call is recorded; the tests may
// put a list of pretend devices in place of the synthesizer.
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "backend/driver.h"
#include "core/contracts.h"
#include "winapi.h"
#include "winmm/mm_record.h"
#include "winmm/mm_timer.h"

namespace {

constexpr char kSynthName[] = "Tintabel GM Synthesizer";
constexpr WORD kTechSoftwareSynth = 7;

// Open handles are slots of a fixed table, checked without a lock (the timer thread sends).
constexpr uintptr_t kHandleBase = 0x4D1D0000;
constexpr int kSlots = 16;
std::array<std::atomic<bool>, kSlots> g_open{};

int SlotOf(HMIDIOUT h) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(h);
  if (v < kHandleBase || v >= kHandleBase + kSlots * 16 || (v - kHandleBase) % 16) return -1;
  const int slot = static_cast<int>((v - kHandleBase) / 16);
  return g_open[slot].load(std::memory_order_acquire) ? slot : -1;
}

void Note(tbw::mm::MidiCallKind kind, uint32_t value, MMRESULT result) {
  if (tbw::mm::Recording())
    tbw::mm::Record({kind, value, result, tbw::mm::Periods(), tbw::ClockPeek()});
}

bool Pretending() { return tbw::mm::FakeDevicesSet(); }

}  // namespace

UINT WINAPI midiOutGetNumDevs(void) {
  return Pretending() ? static_cast<UINT>(tbw::mm::FakeDevices().size()) : 1;
}

MMRESULT WINAPI midiOutGetDevCapsA(UINT_PTR uDeviceID, LPMIDIOUTCAPSA pmoc, UINT cbmoc) {
  if (!pmoc || cbmoc == 0) return MMSYSERR_INVALPARAM;
  MIDIOUTCAPSA caps;
  std::memset(&caps, 0, sizeof caps);
  caps.wMid = 0xFFFF;  // no registered maker
  caps.vDriverVersion = 0x0100;
  caps.wTechnology = kTechSoftwareSynth;
  caps.wVoices = 256;
  caps.wNotes = 256;
  caps.wChannelMask = 0xFFFF;
  const char *name = kSynthName;
  std::string fake;
  if (Pretending()) {
    const auto devices = tbw::mm::FakeDevices();
    if (uDeviceID >= devices.size()) return MMSYSERR_BADDEVICEID;
    if (devices[uDeviceID].capsFail) return MMSYSERR_NODRIVER;
    fake = devices[uDeviceID].name;
    name = fake.c_str();
  } else if (uDeviceID != 0 && uDeviceID != MIDI_MAPPER) {
    return MMSYSERR_BADDEVICEID;
  }
  snprintf(caps.szPname, sizeof caps.szPname, "%s", name);
  std::memcpy(pmoc, &caps, cbmoc < sizeof caps ? cbmoc : sizeof caps);
  return MMSYSERR_NOERROR;
}

MMRESULT WINAPI midiOutOpen(LPHMIDIOUT phmo, UINT uDeviceID, DWORD_PTR dwCallback,
                            DWORD_PTR dwInstance, DWORD fdwOpen) {
  (void)dwCallback;
  (void)dwInstance;
  MMRESULT result = MMSYSERR_NOERROR;
  if (!phmo) {
    result = MMSYSERR_INVALPARAM;
  } else if (fdwOpen != CALLBACK_NULL) {
    result = MMSYSERR_INVALPARAM;  // only the form without notifications is provided
  } else if (Pretending()) {
    const auto devices = tbw::mm::FakeDevices();
    if (uDeviceID == MIDI_MAPPER ? tbw::mm::MapperOpenFails()
                                 : uDeviceID >= devices.size() || devices[uDeviceID].openFail)
      result = uDeviceID == MIDI_MAPPER || uDeviceID < devices.size() ? MMSYSERR_ALLOCATED
                                                                      : MMSYSERR_BADDEVICEID;
  } else if (uDeviceID != 0 && uDeviceID != MIDI_MAPPER) {
    result = MMSYSERR_BADDEVICEID;
  }
  if (result == MMSYSERR_NOERROR) {
    int slot = 0;
    bool expected = false;
    while (slot < kSlots && !g_open[slot].compare_exchange_strong(expected, true)) {
      expected = false;
      slot++;
    }
    if (slot == kSlots) {
      result = MMSYSERR_ALLOCATED;
    } else {
      *phmo = reinterpret_cast<HMIDIOUT>(kHandleBase + slot * 16);
    }
  }
  if (phmo && result != MMSYSERR_NOERROR) *phmo = NULL;
  Note(tbw::mm::MidiCallKind::Open, uDeviceID, result);
  return result;
}

MMRESULT WINAPI midiOutShortMsg(HMIDIOUT hmo, DWORD dwMsg) {
  const MMRESULT result = SlotOf(hmo) < 0 ? MMSYSERR_INVALHANDLE : MMSYSERR_NOERROR;
  if (result == MMSYSERR_NOERROR && !tbw::mm::Recording())
    if (tbw::backend::Synthesizer *synth = tbw::backend::Current().synth)
      synth->Send(dwMsg, tbw::mm::PeriodDueNs());
  Note(tbw::mm::MidiCallKind::ShortMsg, dwMsg, result);
  return result;
}

MMRESULT WINAPI midiOutReset(HMIDIOUT hmo) {
  const MMRESULT result = SlotOf(hmo) < 0 ? MMSYSERR_INVALHANDLE : MMSYSERR_NOERROR;
  if (result == MMSYSERR_NOERROR && !tbw::mm::Recording())
    if (tbw::backend::Synthesizer *synth = tbw::backend::Current().synth)
      synth->Reset(tbw::mm::PeriodDueNs());
  Note(tbw::mm::MidiCallKind::Reset, 0, result);
  return result;
}

MMRESULT WINAPI midiOutClose(HMIDIOUT hmo) {
  const int slot = SlotOf(hmo);
  bool expected = true;
  const MMRESULT result = slot >= 0 && g_open[slot].compare_exchange_strong(expected, false)
                              ? MMSYSERR_NOERROR
                              : MMSYSERR_INVALHANDLE;
  Note(tbw::mm::MidiCallKind::Close, 0, result);
  return result;
}
