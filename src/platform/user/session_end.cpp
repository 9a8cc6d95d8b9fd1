// The end of the session: the signals by which a desktop ends its programs become the two
// messages by which Windows tells a program that the session ends, and the process ends
// after them without waiting on anything the program might still show. What the program does
// for them (its save) is waited for, up to a bound.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "core/contracts.h"
#include "user/queue.h"
#include "user/window.h"

namespace tbw {
namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int sig) {
  const int saved = errno;
  const char c = static_cast<char>(sig);
  if (write(g_pipe[1], &c, 1) < 0) {
  }
  errno = saved;
}

[[noreturn]] void EndProcess(int code) {
  std::fflush(nullptr);
  _exit(code);
}

// The program thread: every top-level window is asked, then told, as Windows does. The
// process ends when they agree; a refusal only lets the program run on to its deadline.
void EndSession(LPARAM reason) {
  std::vector<HWND> windows;
  for (user::Window *w : user::TopLevels()) windows.push_back(w->hwnd);
  BOOL ending = TRUE;
  for (HWND hwnd : windows)
    if (IsWindow(hwnd) && !SendMessageA(hwnd, WM_QUERYENDSESSION, 0, reason)) ending = FALSE;
  for (HWND hwnd : windows)
    if (IsWindow(hwnd)) SendMessageA(hwnd, WM_ENDSESSION, ending, reason);
  if (ending) EndProcess(0);
}

LPARAM ReasonFor(int sig) {
  if (sig == SIGHUP) return static_cast<LPARAM>(ENDSESSION_LOGOFF);
  if (sig == SIGINT) return ENDSESSION_CLOSEAPP;
  return 0;  // SIGTERM: the system shuts down
}

void Watch() {
  char c = 0;
  for (;;) {
    const ssize_t n = read(g_pipe[0], &c, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    return;
  }
  PostLayerTask([reason = ReasonFor(c)] { EndSession(reason); });
  // The program thread ends the process itself once it has answered. One that is still busy
  // at the bound (it hangs, has no messages any more, or refused) does not keep the process:
  // it is ended as the system ends a program that hangs. Until then nothing cuts it short,
  // whatever it is doing: a save under way on a slow disk is finished.
  std::this_thread::sleep_for(std::chrono::milliseconds(kSessionEndGraceMs));
  EndProcess(1);
}

}  // namespace

void EndSessionForLostDisplay() {
  static std::atomic<bool> ending{false};
  if (!ending.exchange(true))
    std::thread([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(kSessionEndGraceMs));
      EndProcess(1);
    }).detach();
  // Nothing can be shown or asked any more: the program is told, and the process ends
  // whatever it answers.
  if (user::IsGuiThread()) {
    EndSession(static_cast<LPARAM>(ENDSESSION_LOGOFF));
    EndProcess(0);
  }
  PostLayerTask([] { EndSessionForLostDisplay(); });
  for (;;) pause();
}

void WatchSessionEndSignals() {
  static std::atomic<bool> started{false};
  if (started.exchange(true)) return;
  if (pipe2(g_pipe, O_CLOEXEC) != 0) return;
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &sa, nullptr);
  std::thread(Watch).detach();
}

}  // namespace tbw
