// The multimedia timer. Each timer calls back on a thread of its own, on an absolute
// schedule (the n-th call is due at start + n x delay), so that periods do not drift. A timer
// of a few milliseconds wakes once every 40 ms and makes the calls that have come due then,
// back to back: the music's callback costs far less than a wake-up, and what it sends is
// stamped with each period's own due time (mm_timer.h), so it is heard as before. While the
// audio output plays, it wakes such a timer instead: at each of its periods (about 21 ms) the
// output's thread makes the calls due by then, and the timer's own thread only looks in now
// and then, in case the output stalls; when the output falls asleep in silence, the timer's
// own clock takes over again. Calls that come late (a busy machine) follow one another at
// once until the schedule is met again, each knowing its own due time (mm_timer.h); only when
// a wake comes over 50 ms late (a stall) are the missed calls dropped, rather than run in a
// burst.
// timeKillEvent returns once no call of that timer is running and none will start, except
// when a callback kills its own timer: then it returns at once and the timer ends when the
// callback returns. (Windows promises only that no call starts; the tests can ask for that
// alone.) Once the process has begun to exit no timer starts, so the exit's wait for the
// running ones ends.
#include <sys/prctl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "backend/driver.h"
#include "winapi.h"
#include "winmm/mm_record.h"
#include "winmm/mm_timer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kPeriodMin = 1, kPeriodMax = 1000000;
constexpr auto kLongestCatchUp = std::chrono::milliseconds(50);
// The synthesizer's latency covers what a group delays.
constexpr auto kWakeEvery = std::chrono::milliseconds(tbw::mm::kWakeEveryMs);
// While the output's periods serve a timer, how long its own thread sleeps between looks, in
// case the output stops without saying so.
constexpr auto kOutputWatch = std::chrono::milliseconds(1000);
// At most this many timers are served at each of the output's periods; more keep their clock.
constexpr size_t kServedPerPeriod = 16;

thread_local int64_t t_dueNs = 0;

struct Timer {
  UINT id = 0;
  UINT delay = 0;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;
  bool periodic = true;
  // Under Registry::mutex from here on.
  bool killed = false;
  uint64_t next = 1;      // the period whose call comes next
  bool calling = false;   // a call is under way, on `caller`
  bool ownWaits = false;  // the timer's own thread waits for that call to end
  std::thread::id caller;
  std::thread::id thread;
  Clock::time_point start;
  Clock::duration period{};
  uint64_t group = 1;  // periods a wake of its own serves
  Clock::time_point Due(uint64_t n) const { return start + period * n; }
  // When its own thread wakes for period n: when the last period of n's group is due.
  Clock::time_point Wake(uint64_t n) const { return Due((n + group - 1) / group * group); }
  bool Grouped() const { return group > 1; }
};

// Never destroyed; at exit every timer still running is stopped first (StopAllAtExit).
struct Registry {
  std::mutex mutex;
  std::condition_variable changed;  // a timer was killed or ended; the output paused or began
  std::map<UINT, std::shared_ptr<Timer>> timers;
  std::map<UINT, int> periods;  // timeBeginPeriod counts
  UINT nextId = 1;
  bool exiting = false;
  bool killWaits = true;
  bool outputServes = false;  // the audio output's periods serve the grouped timers
};
Registry &R() {
  static Registry *registry = new Registry;
  return *registry;
}

void Note(tbw::mm::TimerCallKind kind, unsigned arg, unsigned result) {
  if (tbw::mm::Recording()) tbw::mm::Record({kind, arg, result, tbw::mm::Periods()});
}

// Makes the call of period t->next, with the lock held before and after, and moves on. A call
// that comes over 50 ms after `wake`, the moment it was woken for, is a stall's: the periods
// missed meanwhile are dropped.
void Call(Timer *t, std::unique_lock<std::mutex> &lk, Clock::time_point wake) {
  const Clock::time_point due = t->Due(t->next);
  t->calling = true;
  t->caller = std::this_thread::get_id();
  lk.unlock();
  tbw::mm::CountPeriod();
  t_dueNs = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
  t->callback(t->id, 0, t->user, 0, 0);
  t_dueNs = 0;
  lk.lock();
  t->calling = false;
  if (t->ownWaits) {
    t->ownWaits = false;
    R().changed.notify_all();
  }
  const Clock::time_point now = Clock::now();
  // Late against the wake, not the due time: a group's first call is always a group late.
  if (now - wake > kLongestCatchUp)
    t->next = static_cast<uint64_t>((now - t->start) / t->period) + 1;
  else
    t->next++;
}

void Run(std::shared_ptr<Timer> t) {
  prctl(PR_SET_TIMERSLACK, 1000UL, 0, 0, 0);  // wake within a microsecond of the due time
  std::unique_lock<std::mutex> lk(R().mutex);
  for (;;) {
    if (t->killed) break;
    const Clock::time_point wake = t->Wake(t->next);
    // Short periods are served in groups: the thread wakes when a group's last period is due
    // and runs the group's calls back to back, each with its own due time; the output's
    // periods serve them meanwhile if it plays.
    const bool watching = t->Grouped() && R().outputServes;
    const Clock::time_point until = watching ? wake + kOutputWatch : wake;
    if (t->calling) {
      t->ownWaits = true;
      R().changed.wait(lk);
      continue;
    }
    if (Clock::now() < until) {
      R().changed.wait_until(lk, until);
      continue;
    }
    Call(t.get(), lk, wake);
    if (!t->periodic) break;
  }
  while (t->calling) {  // killed while the output's thread makes a call
    t->ownWaits = true;
    R().changed.wait(lk);
  }
  R().timers.erase(t->id);
  R().changed.notify_all();
}

// The audio output's periods, on its thread.
class OutputPeriodClient final : public tbw::backend::PeriodClient {
 public:
  // Every grouped timer makes the calls due by now; the output's wake stands for the group's.
  void OnPeriod() override {
    std::unique_lock<std::mutex> lk(R().mutex);
    if (R().exiting) return;
    if (!R().outputServes) {
      R().outputServes = true;
      R().changed.notify_all();  // the timers' own threads look in less often from now on
    }
    const Clock::time_point now = Clock::now();
    std::array<std::shared_ptr<Timer>, kServedPerPeriod> served;
    size_t count = 0;
    for (auto &entry : R().timers)
      if (entry.second->Grouped() && count < served.size()) served[count++] = entry.second;
    for (size_t i = 0; i < count; i++) {
      Timer *t = served[i].get();
      while (!t->killed && !t->calling && t->Due(t->next) <= now) {
        // As late as its own thread might have woken for it, or now if that is still to come.
        Call(t, lk, std::min(now, t->Due(t->next) + kWakeEvery));
      }
    }
    lk.unlock();
    // A timer that ended meanwhile is let go here, outside the lock.
  }
  void OnPeriodsPause() override {
    std::lock_guard<std::mutex> lk(R().mutex);
    R().outputServes = false;
    R().changed.notify_all();  // their own clocks take over
  }
};

void StopAllAtExit() {
  std::unique_lock<std::mutex> lk(R().mutex);
  R().exiting = true;
  for (auto &entry : R().timers) entry.second->killed = true;
  R().changed.notify_all();
  R().changed.wait(lk, [] { return R().timers.empty(); });
}

}  // namespace

MMRESULT WINAPI timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc) {
  if (!ptc || cbtc < sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  ptc->wPeriodMin = kPeriodMin;
  ptc->wPeriodMax = kPeriodMax;
  return TIMERR_NOERROR;
}

// The timers here always run at full resolution; the counts only keep the calls paired.
MMRESULT WINAPI timeBeginPeriod(UINT uPeriod) {
  MMRESULT result = TIMERR_NOCANDO;
  if (uPeriod >= kPeriodMin && uPeriod <= kPeriodMax) {
    std::lock_guard<std::mutex> lk(R().mutex);
    R().periods[uPeriod]++;
    result = TIMERR_NOERROR;
  }
  Note(tbw::mm::TimerCallKind::BeginPeriod, uPeriod, result);
  return result;
}

MMRESULT WINAPI timeEndPeriod(UINT uPeriod) {
  MMRESULT result = TIMERR_NOCANDO;
  {
    std::lock_guard<std::mutex> lk(R().mutex);
    auto it = R().periods.find(uPeriod);
    if (it != R().periods.end()) {
      if (--it->second == 0) R().periods.erase(it);
      result = TIMERR_NOERROR;
    }
  }
  Note(tbw::mm::TimerCallKind::EndPeriod, uPeriod, result);
  return result;
}

MMRESULT WINAPI timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser,
                             UINT fuEvent) {
  (void)uResolution;  // every timer is as exact as the system allows
  UINT id = 0;
  const UINT kind = fuEvent & ~TIME_PERIODIC;
  if (fptc && uDelay >= kPeriodMin && uDelay <= kPeriodMax && kind == TIME_CALLBACK_FUNCTION) {
    static std::once_flag atExit;
    // What the callbacks reach is made first, so that it is destroyed after the exit's stop.
    std::call_once(atExit, [] {
      tbw::mm::Recording();
      std::atexit(StopAllAtExit);
      tbw::backend::TheAudio().SetPeriodClient(&tbw::mm::OutputPeriods());
    });
    auto t = std::make_shared<Timer>();
    t->delay = uDelay;
    t->callback = fptc;
    t->user = dwUser;
    t->periodic = (fuEvent & TIME_PERIODIC) != 0;
    t->period = std::chrono::milliseconds(uDelay);
    t->group = t->periodic ? std::max<uint64_t>(1, kWakeEvery / t->period) : 1;
    std::lock_guard<std::mutex> lk(R().mutex);
    if (R().exiting) {
      Note(tbw::mm::TimerCallKind::SetEvent, uDelay, 0);
      return 0;
    }
    while (R().nextId == 0 || R().timers.count(R().nextId)) R().nextId++;
    id = t->id = R().nextId++;
    R().timers[id] = t;
    t->start = Clock::now();
    std::thread thread(Run, t);
    t->thread = thread.get_id();
    thread.detach();
  }
  Note(tbw::mm::TimerCallKind::SetEvent, uDelay, id);
  return id;
}

MMRESULT WINAPI timeKillEvent(UINT uTimerID) {
  MMRESULT result = MMSYSERR_INVALPARAM;
  {
    std::unique_lock<std::mutex> lk(R().mutex);
    auto it = R().timers.find(uTimerID);
    if (it != R().timers.end()) {
      std::shared_ptr<Timer> t = it->second;
      // A second kill of a timer whose callback is still under way waits as well.
      if (!t->killed) result = TIMERR_NOERROR;
      t->killed = true;
      R().changed.notify_all();
      const bool inOwnCall = t->calling && t->caller == std::this_thread::get_id();
      if (R().killWaits && t->thread != std::this_thread::get_id() && !inOwnCall)
        R().changed.wait(lk, [&] { return R().timers.count(uTimerID) == 0; });
    }
  }
  Note(tbw::mm::TimerCallKind::KillEvent, uTimerID, result);
  return result;
}

namespace tbw::mm {

int64_t PeriodDueNs() { return t_dueNs; }

backend::PeriodClient &OutputPeriods() {
  static auto *client = new OutputPeriodClient;  // the output may call it until the process ends
  return *client;
}

void SetKillWaits(bool waits) {
  std::lock_guard<std::mutex> lk(R().mutex);
  R().killWaits = waits;
}

size_t TimersNotKilled() {
  std::lock_guard<std::mutex> lk(R().mutex);
  size_t n = 0;
  for (const auto &entry : R().timers) n += !entry.second->killed;
  return n;
}

}  // namespace tbw::mm
