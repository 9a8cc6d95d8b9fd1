// The test harness over the headless backend.
#include "harness/harness.h"

#include <atomic>
#include <cstdio>
#include <future>
#include <mutex>
#include <thread>

#include "backend/driver.h"
#include "backend/headless/headless.h"
#include "user/present.h"
#include "core/contracts.h"
#include "harness/png_writer.h"
#include "user/cursor.h"
#include "user/input.h"
#include "user/msgbox.h"
#include "user/paint.h"
#include "user/queue.h"
#include "user/state.h"
#include "winmm/mm_record.h"

namespace tbh {

namespace {

using tbw::backend::RawInput;

std::atomic<bool> g_running{false};

// Joined (or, if still running, let go) when the test process ends without JoinProgram.
struct ProgramThread {
  std::thread thread;
  ~ProgramThread() {
    if (!thread.joinable()) return;
    if (g_running.load()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
};

std::mutex g_mutex;
ProgramThread g_programThread;
std::thread &g_program = g_programThread.thread;
int g_result = 0;
int g_lastX = -1, g_lastY = -1;  // the pointer as the test last placed it

// A program that does not go idle within this much real time is taken as hung.
constexpr int kIdleLimitMs = 30000;

void Raw(RawInput::Kind kind, int x = 0, int y = 0, int vk = 0) {
  RawInput in;
  in.kind = kind;
  in.x = x;
  in.y = y;
  in.vk = vk;
  tbw::user::QueueRawInput(in);
}

void MoveIfNeeded(int x, int y) {
  std::lock_guard<std::mutex> lk(g_mutex);
  if (x == g_lastX && y == g_lastY) return;
  g_lastX = x;
  g_lastY = y;
  Raw(RawInput::kMove, x, y);
}

bool Stopped() { return !g_running.load(); }

}  // namespace

void Reset() {
  if (g_program.joinable()) JoinProgram();
  tbw::headless::ResetClock();
  tbw::headless::ResetDisplay();
  tbw::present::Reset();
  tbw::user::SetGuiThreadToCurrent();
  tbw::user::ResetQueue();
  tbw::user::ResetInputState();
  tbw::user::ResetFocusState();
  tbw::user::ResetWindows();
  tbw::user::ResetCursors();
  tbw::user::ResetMessageBoxes();
  tbw::user::ResetScreen();
  tbw::mm::ResetRecords();
  tbw::mm::SetKillWaits(true);
  std::lock_guard<std::mutex> lk(g_mutex);
  g_lastX = g_lastY = -1;
}

uint32_t Now() { return tbw::ClockPeek(); }

void Advance(uint32_t ms) {
  tbw::headless::AdvanceClock(ms);
  tbw::user::Signal();
}

void SetReadStep(uint32_t ms) { tbw::headless::SetClockReadStep(ms); }

int TickWaits() { return tbw::headless::TickWaits(); }

void OnClockRead(std::function<void(uint32_t now)> hook) {
  tbw::headless::SetClockReadHook(std::move(hook));
}

void MoveMouse(int x, int y) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_lastX = x;
  g_lastY = y;
  Raw(RawInput::kMove, x, y);
}

void MouseDown(int x, int y) {
  MoveIfNeeded(x, y);
  Raw(RawInput::kButtonDown, x, y);
}

void MouseUp(int x, int y) {
  MoveIfNeeded(x, y);
  Raw(RawInput::kButtonUp, x, y);
}

void Click(int x, int y) {
  MoveMouse(x, y);
  Raw(RawInput::kButtonDown, x, y);
  Raw(RawInput::kButtonUp, x, y);
}

void Wheel(int x, int y, int delta) {
  MoveIfNeeded(x, y);
  RawInput in;
  in.kind = RawInput::kWheel;
  in.x = x;
  in.y = y;
  in.wheel = delta;
  tbw::user::QueueRawInput(in);
}

void KeyDown(int vk) { Raw(RawInput::kKeyDown, 0, 0, vk); }

void KeyUp(int vk) { Raw(RawInput::kKeyUp, 0, 0, vk); }

void PressKey(int vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void TypeChar(char c) {
  int vk = 0;
  bool shift = false;
  if (c >= 'a' && c <= 'z') {
    vk = c - 'a' + 'A';
  } else if (c >= 'A' && c <= 'Z') {
    vk = c;
    shift = true;
  } else if (c >= '0' && c <= '9') {
    vk = c;
  } else if (c == ' ') {
    vk = VK_SPACE;
  } else if (c == '\r' || c == '\n') {
    vk = VK_RETURN;
  } else if (c == 0x1B) {
    vk = VK_ESCAPE;
  } else if (c == '\b') {
    vk = VK_BACK;
  } else if (c == '\t') {
    vk = VK_TAB;
  } else {
    std::fprintf(stderr, "tbh::TypeChar: no key gives %d\n", c);
    return;
  }
  if (shift) KeyDown(VK_SHIFT);
  PressKey(vk);
  if (shift) KeyUp(VK_SHIFT);
}

void SetAppActive(bool active) {
  RawInput in;
  in.kind = RawInput::kActivate;
  in.active = active;
  tbw::user::QueueRawInput(in);
}

int Pump() {
  int n = 0;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // leave it for the test to find
      break;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    ++n;
  }
  tbw::present::Flush();
  return n;
}

void StartProgramWith(std::function<int()> entry) {
  if (g_program.joinable()) JoinProgram();
  std::promise<void> started;
  std::future<void> ready = started.get_future();
  g_running.store(true);
  g_program = std::thread([entry = std::move(entry), started = std::move(started)]() mutable {
    tbw::user::SetGuiThreadToCurrent();
    started.set_value();
    int r = entry();
    tbw::present::Flush();
    {
      std::lock_guard<std::mutex> lk(g_mutex);
      g_result = r;
    }
    g_running.store(false);
    tbw::user::NotifyIdleWaiters();
  });
  ready.wait();
}

bool WaitIdle() {
  if (!g_running.load()) return false;
  bool idle = tbw::user::WaitUntilIdle(Stopped, kIdleLimitMs);
  if (!idle && g_running.load())
    std::fprintf(stderr, "tbh::WaitIdle: the program did not go idle\n");
  return idle && g_running.load();
}

int JoinProgram() {
  if (g_program.joinable()) g_program.join();
  tbw::user::SetGuiThreadToCurrent();
  std::lock_guard<std::mutex> lk(g_mutex);
  return g_result;
}

bool ProgramRunning() { return g_running.load(); }

uint32_t Pixel(int x, int y) {
  tbw::Surface &s = tbw::ScreenSurface();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return 0;
  return s.pixels[static_cast<size_t>(y) * s.width + x] & 0xFFFFFF;
}

std::vector<uint32_t> Frame() {
  std::vector<uint32_t> f = tbw::ScreenSurface().pixels;
  for (uint32_t &p : f) p &= 0xFFFFFF;
  return f;
}

bool SaveFramePng(const std::string &path) {
  tbw::Surface &s = tbw::ScreenSurface();
  return WritePng(path, s.width, s.height, Frame());
}

int PresentCount() { return tbw::present::PresentCount(); }

RECT TakePresentedArea() {
  const tbw::IRect a = tbw::headless::TakePresentedArea();
  return RECT{a.left, a.top, a.right, a.bottom};
}

std::vector<BoxRecord> MessageBoxes() {
  std::vector<BoxRecord> out;
  for (const auto &r : tbw::user::MessageBoxRecords())
    out.push_back(BoxRecord{r.caption, r.text, r.type, r.result});
  return out;
}

bool MessageBoxOpen() { return tbw::user::MessageBoxIsOpen(); }

void AnswerMessageBoxes(std::vector<int> answers) { tbw::user::QueueMessageBoxAnswers(answers); }
void AnswerEveryMessageBoxAtOnce(int answer) { tbw::user::AnswerEveryMessageBoxAtOnce(answer); }

std::string CurrentCursorName() { return tbw::user::CurrentCursorName(); }

bool DisplayModeSet() { return tbw::backend::TheDisplay().Fullscreen(); }
std::string WindowTitle() { return tbw::headless::DisplayTitle(); }

void SetDisplayModeAllowed(bool allowed) { tbw::headless::SetDisplayModeAllowed(allowed); }

void FailSetTimer(bool fail) { tbw::user::SetTimerFailure(fail); }

void SetDialogBaseUnits(int cx, int cy) { tbw::user::SetDialogBaseUnits(cx, cy); }

void WatchSessionEndSignals() { tbw::WatchSessionEndSignals(); }

}  // namespace tbh
