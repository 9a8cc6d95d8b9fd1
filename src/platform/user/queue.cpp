// Message retrieval in the order the program expects: posted messages, then input, then the
// quit request, then WM_PAINT, then WM_TIMER; paints and timers come only when nothing else
// is waiting. Other threads post messages, input and layer tasks; the program thread takes.
#include "user/queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "backend/driver.h"
#include "core/contracts.h"
#include "user/present.h"
#include "user/input.h"
#include "user/window.h"

namespace tbw::user {

namespace {

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  UINT elapse;
  uint32_t due;
  TIMERPROC proc;
};

std::mutex g_mutex;
std::condition_variable g_cv;      // wakes the program thread
std::condition_variable g_idleCv;  // wakes WaitUntilIdle
bool g_signal = false;
bool g_idle = false;
std::deque<MSG> g_posted;
std::deque<RawInput> g_raw;
std::deque<std::function<void()>> g_tasks;
// Sizes of the three queues above, read without the lock by the program thread's quick
// look (the fill peeks once per point); written under the lock.
std::atomic<size_t> g_postedCount{0}, g_rawCount{0}, g_taskCount{0};
bool g_paintPending = false;  // some window may have an update region (program thread)
std::atomic<std::thread::id> g_guiThread{};

// Program thread only.
std::deque<MSG> g_input;
std::vector<Timer> g_timers;
bool g_quit = false;
int g_quitCode = 0;
UINT_PTR g_nextTimerId = 1;
bool g_failTimers = false;

bool InRange(UINT msg, UINT min, UINT max) {
  if (min == 0 && max == 0) return true;
  return msg >= min && msg <= max;
}

// A window filter takes in the window's children too (as IsChild has them).
bool MatchesWindow(HWND filter, HWND hwnd) {
  if (filter == nullptr) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return hwnd == nullptr;
  if (filter == hwnd) return true;
  const Window *parent = FromHandle(filter);
  const Window *w = hwnd ? FromHandle(hwnd) : nullptr;
  return parent && w && w != parent && IsAncestor(parent, w);
}

void SignalLocked() {
  g_signal = true;
  g_idle = false;
  backend::TheDisplay().Wake(g_cv);
}

void RunTasks() {
  if (g_taskCount.load(std::memory_order_relaxed) == 0) return;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lk(g_mutex);
      if (g_tasks.empty()) return;
      task = std::move(g_tasks.front());
      g_tasks.pop_front();
      g_taskCount = g_tasks.size();
    }
    task();
  }
}

// Depth first, parents before children, lower top-level windows first.
Window *FindPaint(Window *w, HWND filter) {
  if (!w->visible || w->iconic) return nullptr;
  if (!w->update.Empty() && MatchesWindow(filter, w->hwnd)) return w;
  for (Window *c : w->children)
    if (Window *f = FindPaint(c, filter)) return f;
  return nullptr;
}

Window *WindowNeedingPaint(HWND filter) {
  for (Window *t : TopLevels())
    if (Window *f = FindPaint(t, filter)) return f;
  return nullptr;
}

void Fill(MSG *out, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  out->hwnd = hwnd;
  out->message = msg;
  out->wParam = wp;
  out->lParam = lp;
  out->time = ClockPeek();
  int x, y;
  LastPointer(&x, &y);
  out->pt = POINT{x, y};
}

int MsUntilNextTimer() {
  if (g_timers.empty()) return -1;
  uint32_t now = ClockPeek();
  int best = -1;
  for (const Timer &t : g_timers) {
    int32_t d = static_cast<int32_t>(t.due - now);
    if (d < 0) d = 0;
    if (best < 0 || d < best) best = d;
  }
  return best;
}

}  // namespace

bool IsGuiThread() { return g_guiThread.load() == std::this_thread::get_id(); }

bool OnOtherThread() {
  std::thread::id id = g_guiThread.load();
  return id != std::thread::id{} && id != std::this_thread::get_id();
}

void AdoptGuiThread() {
  std::thread::id none{};
  g_guiThread.compare_exchange_strong(none, std::this_thread::get_id());
}

void SetGuiThreadToCurrent() { g_guiThread.store(std::this_thread::get_id()); }

void Signal() {
  std::lock_guard<std::mutex> lk(g_mutex);
  SignalLocked();
}

bool IsIdle() {
  std::lock_guard<std::mutex> lk(g_mutex);
  return g_idle;
}

bool WaitUntilIdle(bool (*stopped)(), int limitMs) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  std::unique_lock<std::mutex> lk(g_mutex);
  for (;;) {
    if (stopped()) return false;
    if (g_idle) return true;
    if (g_idleCv.wait_until(lk, until) == std::cv_status::timeout) return g_idle;
  }
}

void NotifyIdleWaiters() {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_idleCv.notify_all();
}

// The program thread is not waiting while it runs, so it needs no wake-up: the display's
// events, which it takes in itself, only mark the queue.
void MarkOrSignalLocked() {
  if (IsGuiThread()) {
    g_signal = true;
    g_idle = false;
  } else {
    SignalLocked();
  }
}

void QueueRawInput(const RawInput &in) {
  std::lock_guard<std::mutex> lk(g_mutex);
  // Pointer moves are merged, as the system does when the program is busy.
  if (in.kind == RawInput::kMove && !g_raw.empty() && g_raw.back().kind == RawInput::kMove) {
    g_raw.back() = in;
  } else {
    g_raw.push_back(in);
  }
  g_rawCount = g_raw.size();
  MarkOrSignalLocked();
}

bool PopRawInput(RawInput *out) {
  if (g_rawCount.load(std::memory_order_relaxed) == 0) return false;
  std::lock_guard<std::mutex> lk(g_mutex);
  if (g_raw.empty()) return false;
  *out = g_raw.front();
  g_raw.pop_front();
  g_rawCount = g_raw.size();
  return true;
}

void PushInputMessage(const MSG &m) { g_input.push_back(m); }

void PostInternal(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MSG m{};
  Fill(&m, hwnd, msg, wp, lp);
  std::lock_guard<std::mutex> lk(g_mutex);
  g_posted.push_back(m);
  g_postedCount = g_posted.size();
  if (OnOtherThread()) {
    SignalLocked();
  } else {
    g_signal = true;
    g_idle = false;
  }
}

void RemoveMessagesFor(HWND hwnd) {
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    std::erase_if(g_posted, [hwnd](const MSG &m) { return m.hwnd == hwnd; });
    g_postedCount = g_posted.size();
  }
  std::erase_if(g_input, [hwnd](const MSG &m) { return m.hwnd == hwnd; });
}

void RemoveTimersFor(HWND hwnd) {
  std::erase_if(g_timers, [hwnd](const Timer &t) { return t.hwnd == hwnd; });
}

void SetTimerFailure(bool fail) { g_failTimers = fail; }

void NotePaintPending() { g_paintPending = true; }

void ResetQueue() {
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    g_posted.clear();
    g_raw.clear();
    g_tasks.clear();
    g_postedCount = g_rawCount = g_taskCount = 0;
    g_signal = false;
    g_idle = false;
  }
  g_input.clear();
  g_timers.clear();
  g_paintPending = false;
  g_quit = false;
  g_quitCode = 0;
  g_nextTimerId = 1;
  g_failTimers = false;
}

bool RetrieveMessage(MSG *out, HWND hwnd, UINT min, UINT max, bool remove, bool wait) {
  AdoptGuiThread();
  NoteProgramCall();
  for (;;) {
    RunTasks();
    present::OnProgramClockRead();

    if (g_postedCount.load(std::memory_order_relaxed) != 0) {
      std::unique_lock<std::mutex> lk(g_mutex);
      for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
        if (!MatchesWindow(hwnd, it->hwnd) || !InRange(it->message, min, max)) continue;
        *out = *it;
        if (remove) {
          g_posted.erase(it);
          g_postedCount = g_posted.size();
        }
        return true;
      }
    }

    bool found = false;
    for (auto it = g_input.begin(); it != g_input.end(); ++it) {
      if (!MatchesWindow(hwnd, it->hwnd) || !InRange(it->message, min, max)) continue;
      *out = *it;
      if (remove) g_input.erase(it);
      found = true;
      break;
    }
    if (found) return true;
    if (ConvertRawInput()) continue;

    // The quit request comes whatever the window and range filters say.
    if (g_quit) {
      Fill(out, nullptr, WM_QUIT, static_cast<WPARAM>(g_quitCode), 0);
      if (remove) g_quit = false;
      return true;
    }

    if (g_paintPending && InRange(WM_PAINT, min, max) && hwnd != reinterpret_cast<HWND>(-1)) {
      if (Window *w = WindowNeedingPaint(hwnd)) {
        Fill(out, w->hwnd, WM_PAINT, 0, 0);
        return true;
      }
      if (!hwnd) g_paintPending = false;  // looked at every window: none needs a paint
    }

    if (InRange(WM_TIMER, min, max) && !g_timers.empty()) {
      uint32_t now = ClockPeek();
      Timer *best = nullptr;
      for (Timer &t : g_timers) {
        if (static_cast<int32_t>(now - t.due) < 0) continue;
        if (!MatchesWindow(hwnd, t.hwnd)) continue;
        if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
      }
      if (best) {
        Fill(out, best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc));
        out->time = now;
        if (remove) best->due = now + best->elapse;
        return true;
      }
    }

    if (!wait) return false;

    present::OnProgramIdle();
    std::unique_lock<std::mutex> lk(g_mutex);
    if (!g_signal && g_raw.empty() && g_tasks.empty()) {
      g_idle = true;
      g_idleCv.notify_all();
      backend::TheDisplay().Wait(lk, g_cv, MsUntilNextTimer());
      g_idle = false;
    }
    g_signal = false;
  }
}

namespace {

// How the backend calls up: the display's input, the program thread, the present. Registered
// while the program starts, before anything can run on a program thread.
constexpr backend::Host kHost{
    QueueRawInput,
    IsGuiThread,
    OnOtherThread,
    present::OnProgramClockRead,
    present::OnProgramIdle,
    present::MarkAllDirty,
    EndSessionForLostDisplay,
};
[[maybe_unused]] const bool g_hostSet = (backend::SetHost(&kHost), true);

}  // namespace

}  // namespace tbw::user

namespace tbw {

void PostLayerTask(std::function<void()> task) {
  std::lock_guard<std::mutex> lk(user::g_mutex);
  user::g_tasks.push_back(std::move(task));
  user::g_taskCount = user::g_tasks.size();
  user::SignalLocked();
}

}  // namespace tbw

using namespace tbw;
using namespace tbw::user;

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd != nullptr && !FromHandle(hWnd)) return FALSE;
  PostInternal(hWnd, Msg, wParam, lParam);
  return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
  g_quit = true;
  g_quitCode = nExitCode;
}

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  MSG m{};
  RetrieveMessage(&m, hWnd, wMsgFilterMin, wMsgFilterMax, true, true);
  if (lpMsg) *lpMsg = m;
  return m.message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                         UINT wRemoveMsg) {
  MSG m{};
  if (!RetrieveMessage(&m, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0,
                       false))
    return FALSE;
  if (lpMsg) *lpMsg = m;
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG *lpMsg) {
  if (!lpMsg) return 0;
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
    return 0;
  }
  Window *w = FromHandle(lpMsg->hwnd);
  if (!w) return 0;
  return CallProc(w, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (OnOtherThread()) {
    // Another thread: run it on the program's thread and wait for the answer.
    auto done = std::make_shared<std::promise<LRESULT>>();
    std::future<LRESULT> result = done->get_future();
    PostLayerTask([=] {
      Window *w = FromHandle(hWnd);
      done->set_value(w ? CallProc(w, Msg, wParam, lParam) : 0);
    });
    return result.get();
  }
  Window *w = FromHandle(hWnd);
  if (!w) return 0;
  return CallProc(w, Msg, wParam, lParam);
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  if (g_failTimers) return 0;
  if (hWnd && !FromHandle(hWnd)) return 0;
  if (uElapse < 10) uElapse = 10;  // the system's shortest period
  if (!hWnd) nIDEvent = 0x7000 + g_nextTimerId++;
  uint32_t due = ClockPeek() + uElapse;
  for (Timer &t : g_timers) {
    if (t.hwnd == hWnd && t.id == nIDEvent) {
      t.elapse = uElapse;
      t.due = due;
      t.proc = lpTimerFunc;
      return hWnd ? 1 : nIDEvent;
    }
  }
  g_timers.push_back(Timer{hWnd, nIDEvent, uElapse, due, lpTimerFunc});
  return hWnd ? (nIDEvent ? nIDEvent : 1) : nIDEvent;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  auto n =
      std::erase_if(g_timers, [&](const Timer &t) { return t.hwnd == hWnd && t.id == uIDEvent; });
  return n ? TRUE : FALSE;
}
