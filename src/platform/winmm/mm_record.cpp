#include "winmm/mm_record.h"

#include <atomic>
#include <mutex>

#include "backend/driver.h"

namespace tbw::mm {

namespace {

// Never destroyed: timer threads may still record while the process ends.
struct Store {
  std::mutex mutex;
  std::vector<TimerCall> timers;
  std::vector<MidiCall> midi;
  std::vector<FakeDevice> devices;
  bool fakes = false;
  bool mapperFails = false;
};
Store &S() {
  static Store *store = new Store;
  return *store;
}
std::atomic<uint64_t> g_periods{0};
std::atomic<bool> g_paused{false};

}  // namespace

uint64_t Periods() { return g_periods.load(std::memory_order_relaxed); }
void CountPeriod() { g_periods.fetch_add(1, std::memory_order_relaxed); }

bool Recording() {
  return !g_paused.load(std::memory_order_relaxed) && backend::TheAudio().RecordsCalls();
}

void PauseRecording(bool paused) { g_paused.store(paused); }

void Record(const TimerCall &call) {
  std::lock_guard<std::mutex> lk(S().mutex);
  S().timers.push_back(call);
}

void Record(const MidiCall &call) {
  std::lock_guard<std::mutex> lk(S().mutex);
  S().midi.push_back(call);
}

std::vector<TimerCall> TimerCalls() {
  std::lock_guard<std::mutex> lk(S().mutex);
  return S().timers;
}

std::vector<MidiCall> MidiCalls() {
  std::lock_guard<std::mutex> lk(S().mutex);
  return S().midi;
}

void ClearRecords() {
  std::lock_guard<std::mutex> lk(S().mutex);
  S().timers.clear();
  S().midi.clear();
}

void ResetRecords() {
  ClearRecords();
  std::lock_guard<std::mutex> lk(S().mutex);
  S().devices.clear();
  S().fakes = false;
  S().mapperFails = false;
}

void SetFakeDevices(std::vector<FakeDevice> devices, bool mapperOpenFails) {
  std::lock_guard<std::mutex> lk(S().mutex);
  S().devices = std::move(devices);
  S().fakes = true;
  S().mapperFails = mapperOpenFails;
}

bool FakeDevicesSet() {
  std::lock_guard<std::mutex> lk(S().mutex);
  return S().fakes;
}

std::vector<FakeDevice> FakeDevices() {
  std::lock_guard<std::mutex> lk(S().mutex);
  return S().devices;
}

bool MapperOpenFails() {
  std::lock_guard<std::mutex> lk(S().mutex);
  return S().mapperFails;
}

}  // namespace tbw::mm
