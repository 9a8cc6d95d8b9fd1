// The multimedia timer: its capabilities and period counts, and what timeKillEvent promises:
// no call running or to come once it returns, and at once when a callback kills its own timer;
// and an exit that ends even while a callback starts a new timer.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "harness/harness.h"
#include "winmm/mm_timer.h"
#include "winapi.h"

namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()> &done) {
  for (int i = 0; i < 5000 && !done(); i++) std::this_thread::sleep_for(1ms);
  return done();
}

TEST(MmTimer, CapsAndPairedPeriods) {
  TIMECAPS caps{};
  ASSERT_EQ(TIMERR_NOERROR, timeGetDevCaps(&caps, sizeof caps));
  EXPECT_EQ(1u, caps.wPeriodMin);
  EXPECT_GE(caps.wPeriodMax, 1000u);
  EXPECT_EQ(TIMERR_NOCANDO, timeGetDevCaps(&caps, 2));
  EXPECT_EQ(TIMERR_NOCANDO, timeEndPeriod(1)) << "no begin to end";
  EXPECT_EQ(TIMERR_NOERROR, timeBeginPeriod(1));
  EXPECT_EQ(TIMERR_NOERROR, timeBeginPeriod(1));
  EXPECT_EQ(TIMERR_NOERROR, timeEndPeriod(1));
  EXPECT_EQ(TIMERR_NOERROR, timeEndPeriod(1));
  EXPECT_EQ(TIMERR_NOCANDO, timeEndPeriod(1));
  EXPECT_EQ(TIMERR_NOCANDO, timeBeginPeriod(0));
}

void CALLBACK Nothing(UINT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {}

TEST(MmTimer, RefusesWhatItCannotDo) {
  EXPECT_EQ(0u, timeSetEvent(1, 0, nullptr, 0, TIME_PERIODIC));
  EXPECT_EQ(0u, timeSetEvent(0, 0, Nothing, 0, TIME_PERIODIC));
  EXPECT_EQ(0u, timeSetEvent(1, 0, Nothing, 0, TIME_PERIODIC | 0x10));  // an event to set
  EXPECT_EQ(unsigned{MMSYSERR_INVALPARAM}, timeKillEvent(12345));
}

struct Probe {
  std::atomic<int> calls{0};
  std::atomic<bool> inside{false};
  std::atomic<DWORD_PTR> user{0};
  std::atomic<UINT> selfKillAt{0};  // the call at which the callback kills its own timer
  std::atomic<bool> killReturned{false};
};

void CALLBACK Probing(UINT id, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto *p = reinterpret_cast<Probe *>(user);
  p->inside = true;
  p->user = user;
  const int n = ++p->calls;
  if (p->selfKillAt && static_cast<UINT>(n) == p->selfKillAt) {
    EXPECT_EQ(TIMERR_NOERROR, timeKillEvent(id));
    p->killReturned = true;  // at once, from inside the callback
    std::this_thread::sleep_for(5ms);
  } else {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  p->inside = false;
}

TEST(MmTimer, AfterKillNoCallRunsOrStarts) {
  Probe p;
  UINT id = timeSetEvent(1, 0, Probing, reinterpret_cast<DWORD_PTR>(&p), TIME_PERIODIC);
  ASSERT_NE(0u, id);
  ASSERT_TRUE(WaitFor([&] { return p.calls >= 5; }));
  EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&p), p.user.load());
  ASSERT_TRUE(WaitFor([&] { return p.inside.load(); }));
  EXPECT_EQ(TIMERR_NOERROR, timeKillEvent(id));
  EXPECT_FALSE(p.inside) << "the call under way has finished";
  const int calls = p.calls;
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(calls, p.calls);
  EXPECT_EQ(unsigned{MMSYSERR_INVALPARAM}, timeKillEvent(id));
}

TEST(MmTimer, ACallbackKillingItsOwnTimerEndsIt) {
  Probe p;
  p.selfKillAt = 3;
  UINT id = timeSetEvent(1, 0, Probing, reinterpret_cast<DWORD_PTR>(&p), TIME_PERIODIC);
  ASSERT_TRUE(WaitFor([&] { return p.killReturned.load(); }));
  // A kill from here, while that callback still runs, waits for it.
  timeKillEvent(id);
  EXPECT_FALSE(p.inside);
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(3, p.calls);
}

TEST(MmTimer, AOneShotTimerCallsOnce) {
  Probe p;
  ASSERT_NE(0u, timeSetEvent(2, 0, Probing, reinterpret_cast<DWORD_PTR>(&p), TIME_ONESHOT));
  ASSERT_TRUE(WaitFor([&] { return p.calls == 1 && !p.inside; }));
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(1, p.calls);
}

// Each call knows the due time of its own period. After a short stall the late periods run at
// once, each with its own due time, so the music keeps its tempo; after a long one they are
// dropped.
struct Stall {
  int atCall;
  std::chrono::milliseconds length;
  std::array<int64_t, 1000> due{}, at{};
  std::atomic<int> calls{0};
};
void CALLBACK Stalling(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto *s = reinterpret_cast<Stall *>(user);
  const int n = s->calls.load();
  if (n == static_cast<int>(s->due.size())) return;
  s->due[n] = tbw::mm::PeriodDueNs();
  s->at[n] = std::chrono::duration_cast<std::chrono::nanoseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
                 .count();
  s->calls.store(n + 1);
  if (n + 1 == s->atCall) std::this_thread::sleep_for(s->length);
}

TEST(MmTimer, LatePeriodsRunAtOnceWithTheirOwnDueTimeUnlessTheStallIsLong) {
  struct Case {
    std::chrono::milliseconds stall;
    bool skips;
  } cases[] = {{20ms, false}, {120ms, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.stall.count());
    Stall s{5, c.stall};
    const UINT id = timeSetEvent(1, 0, Stalling, reinterpret_cast<DWORD_PTR>(&s), TIME_PERIODIC);
    ASSERT_TRUE(WaitFor([&] { return s.calls >= 40; }));
    timeKillEvent(id);  // waits for a call under way
    int64_t longest = 0;
    for (int i = 1; i < s.calls; i++) longest = std::max(longest, s.due[i] - s.due[i - 1]);
    if (c.skips)
      EXPECT_GT(longest, 50'000'000) << "ns between two calls' due times";
    else
      EXPECT_EQ(1'000'000, longest) << "ns between two calls' due times";
  }
  EXPECT_EQ(0, tbw::mm::PeriodDueNs()) << "outside a callback";
}

// A 1 ms timer wakes once every 40 ms and makes that group's forty calls back to back.
TEST(MmTimer, AOneMillisecondTimerCallsInGroupsOfForty) {
  Stall s{0, 0ms};
  const UINT id = timeSetEvent(1, 0, Stalling, reinterpret_cast<DWORD_PTR>(&s), TIME_PERIODIC);
  ASSERT_TRUE(WaitFor([&] { return s.calls >= 80; }));
  timeKillEvent(id);
  for (int i = 0; i < 80; i++) {
    const int last = i / 40 * 40 + 39;  // the group's last call
    EXPECT_GE(s.at[i], s.due[i] + (last - i) * 1'000'000) << "call " << i;
    EXPECT_EQ(s.due[0] + i * 1'000'000, s.due[i]) << "call " << i;
  }
}

// While the audio output plays, its periods wake a short timer: each period makes every call
// due by then on the output's thread, with its own due time, and the timer's own thread makes
// none. When the output pauses in silence, the timer's own clock goes on where it left off.
// (The test plays the output's part, calling what the output calls.)
struct Served {
  std::array<int64_t, 2000> due{};
  std::array<std::thread::id, 2000> thread{};
  std::atomic<int> calls{0};
};
void CALLBACK Serving(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto *s = reinterpret_cast<Served *>(user);
  const int n = s->calls.load();
  if (n == static_cast<int>(s->due.size())) return;
  s->due[n] = tbw::mm::PeriodDueNs();
  s->thread[n] = std::this_thread::get_id();
  s->calls.store(n + 1);
}

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TEST(MmTimer, TheOutputsPeriodsWakeAShortTimerAndItsOwnClockTakesOverInSilence) {
  tbw::backend::PeriodClient &output = tbw::mm::OutputPeriods();
  Served s;
  const UINT id = timeSetEvent(1, 0, Serving, reinterpret_cast<DWORD_PTR>(&s), TIME_PERIODIC);
  output.OnPeriod();  // the output plays from now on
  int byOutput = 0;
  for (int period = 0; period < 40; period++) {
    std::this_thread::sleep_for(5ms);
    const int64_t at = SteadyNs();
    output.OnPeriod();
    byOutput = s.calls;
    if (byOutput == 0) continue;
    EXPECT_LE(s.due[byOutput - 1], at) << "no call before its due time, output period " << period;
    EXPECT_GT(s.due[byOutput - 1] + 1'000'000, at)
        << "every call due is made, output period " << period;
  }
  EXPECT_GT(byOutput, 150) << "calls made in 40 periods of 5 ms";
  output.OnPeriodsPause();
  const bool goesOn = WaitFor([&] { return s.calls >= byOutput + 80; });
  timeKillEvent(id);
  ASSERT_TRUE(goesOn) << "the timer's own clock took over";
  for (int i = 0; i < byOutput; i++)
    EXPECT_EQ(std::this_thread::get_id(), s.thread[i]) << "call " << i << " on the output's thread";
  EXPECT_NE(std::this_thread::get_id(), s.thread[byOutput + 79]) << "the timer's own thread";
  for (int i = 1; i < byOutput + 80; i++)
    EXPECT_EQ(s.due[0] + i * 1'000'000, s.due[i]) << "call " << i << "'s own due time";
}

// A callback that moves onto a new timer at every call, as the music does when it loops: the
// process must still end when it exits while that callback is under way.
std::atomic<bool> g_loopEntered{false};
void CALLBACK Relooping(UINT id, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR) {
  if (!g_loopEntered.exchange(true)) std::this_thread::sleep_for(100ms);  // exit begins now
  timeKillEvent(id);
  timeSetEvent(1, 0, Relooping, 0, TIME_PERIODIC);
}

TEST(MmTimer, AnExitWhileACallbackStartsItsSuccessorEnds) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    timeSetEvent(1, 0, Relooping, 0, TIME_PERIODIC);
    while (!g_loopEntered) std::this_thread::sleep_for(1ms);
    exit(0);
  }
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 10000 && (done = waitpid(child, &status, WNOHANG)) == 0; i++)
    std::this_thread::sleep_for(1ms);
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_EQ(child, done) << "the process still ran 10 s after its exit began";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
