// Window commands between processes: a second process restores, raises and enables the
// first one's main window; anything else that reaches the service is ignored, and a stalled
// connection holds nobody up.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "child_process.h"
#include "common/test_window.h"
#include "harness/harness.h"
#include "platform/core/contracts.h"
#include "platform/kernel/private_dir.h"
#include "platform/kernel/remote_protocol.h"
#include "winapi.h"

namespace {

using ktest::Child;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Child: the first copy. Makes a shown top-level window with a child window, minimises and
// disables it as a long fill would, tells the handles of both and runs its message loop
// until it is killed.
HWND gChildWindow = nullptr;
const bool gWindowRole = ktest::RegisterRole("window", [](const std::string &arg) {
  tbh::Reset();
  HINSTANCE inst = GetModuleHandleA(nullptr);
  RegisterTestClass("KernelTestWindow", PlainProc, inst);
  HWND hwnd = MakeTestPopup("KernelTestWindow", "first", 200, 100, WS_POPUP, inst);
  if (hwnd == nullptr) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  HWND child = CreateWindowExA(0, "KernelTestWindow", "child", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                               hwnd, nullptr, inst, nullptr);
  ShowWindow(hwnd, SW_MINIMIZE);
  EnableWindow(hwnd, FALSE);
  ktest::TellParent(std::to_string(reinterpret_cast<uintptr_t>(hwnd)));
  ktest::TellParent(std::to_string(reinterpret_cast<uintptr_t>(child)));
  // "stuck": the program thread never comes to its messages again (a copy hung at its end).
  while (arg == "stuck") pause();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
});

HWND StartFirstCopy(Child &child) {
  const std::string line = child.ReadLine();
  EXPECT_FALSE(line.empty());
  const std::string childLine = child.ReadLine();
  gChildWindow = childLine.empty()
                     ? nullptr
                     : reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(childLine)));
  return line.empty() ? nullptr : reinterpret_cast<HWND>(static_cast<uintptr_t>(std::stoull(line)));
}

// A raw connection to the service of process `pid`; -1 if it cannot be reached.
int ConnectToService(pid_t pid) {
  const std::string path =
      tbw::PrivateDirectory()->path + "/" + tbw::RemoteSocketName(static_cast<uint32_t>(pid));
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends `bytes` and returns how many bytes the service answered before closing.
size_t SendRaw(pid_t pid, const void *bytes, size_t size) {
  const int fd = ConnectToService(pid);
  if (fd < 0) return static_cast<size_t>(-1);
  send(fd, bytes, size, MSG_NOSIGNAL);
  shutdown(fd, SHUT_WR);  // a short request ends here
  char reply[64];
  size_t got = 0;
  ssize_t n;
  while ((n = recv(fd, reply, sizeof reply, 0)) > 0) got += static_cast<size_t>(n);
  close(fd);
  return got;
}

TEST(RemoteWindow, SecondProcessRestoresRaisesAndEnablesTheFirst) {
  tbh::Reset();
  Child first("window", "");
  HWND hwnd = StartFirstCopy(first);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_EQ(tbw::WindowOwnerPid(hwnd), static_cast<uint32_t>(first.pid()));

  // Through the public calls, which see that the window is another process's: the wake.
  EXPECT_TRUE(IsIconic(hwnd));
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_TRUE(SetForegroundWindow(hwnd));
  EXPECT_TRUE(EnableWindow(hwnd, TRUE));  // it was disabled
  // Nothing else: no hiding, minimising or disabling from outside, and no child windows.
  EXPECT_FALSE(ShowWindow(hwnd, SW_MINIMIZE));
  EXPECT_FALSE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_FALSE(EnableWindow(hwnd, FALSE));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_FALSE(EnableWindow(hwnd, TRUE)) << "still enabled";
  ASSERT_NE(gChildWindow, nullptr);
  EXPECT_FALSE(SetForegroundWindow(gChildWindow));

  // A window of a process that has ended cannot be reached: the answer is 0.
  const auto gone = reinterpret_cast<HWND>((static_cast<uintptr_t>(first.pid()) << 32) | 1);
  first.Kill();
  EXPECT_EQ(tbw::SendRemoteWindowCommand(gone, tbw::kRemoteIsIconic, 0), 0);
}

TEST(RemoteWindow, MalformedRequestsAreIgnored) {
  tbh::Reset();
  Child first("window", "");
  HWND hwnd = StartFirstCopy(first);
  ASSERT_NE(hwnd, nullptr);
  const pid_t pid = first.pid();

  const char garbage[32] = "not a request at all, just text";
  EXPECT_EQ(SendRaw(pid, garbage, sizeof garbage), 0u);
  EXPECT_EQ(SendRaw(pid, garbage, 7), 0u);  // too short

  tbw::RemoteRequest valid;
  valid.hwnd = reinterpret_cast<uintptr_t>(hwnd);
  valid.command = tbw::kRemoteShowWindow;
  valid.arg = SW_RESTORE;
  struct Bad {
    const char *what;
    void (*spoil)(tbw::RemoteRequest &);
  };
  const Bad bad[] = {
      {"magic", [](tbw::RemoteRequest &r) { r.magic ^= 1; }},
      {"version", [](tbw::RemoteRequest &r) { r.version = 2; }},
      {"command 0", [](tbw::RemoteRequest &r) { r.command = 0; }},
      {"command 6", [](tbw::RemoteRequest &r) { r.command = 6; }},
      {"last popup with an argument",
       [](tbw::RemoteRequest &r) { r.command = tbw::kRemoteLastActivePopup, r.arg = 1; }},
      {"another process's window", [](tbw::RemoteRequest &r) { r.hwnd ^= uint64_t{1} << 40; }},
      {"no window", [](tbw::RemoteRequest &r) { r.hwnd &= ~uint64_t{0xFFFFFFFF}; }},
      {"hide", [](tbw::RemoteRequest &r) { r.arg = SW_HIDE; }},
      {"show", [](tbw::RemoteRequest &r) { r.arg = SW_SHOWNORMAL; }},
      {"disable", [](tbw::RemoteRequest &r) { r.command = tbw::kRemoteEnable, r.arg = 0; }},
  };
  for (const Bad &b : bad) {
    SCOPED_TRACE(b.what);
    tbw::RemoteRequest r = valid;
    b.spoil(r);
    EXPECT_EQ(SendRaw(pid, &r, sizeof r), 0u);
  }
  EXPECT_TRUE(IsIconic(hwnd));  // none of them restored it
  // The service still answers a proper request.
  EXPECT_EQ(SendRaw(pid, &valid, sizeof valid), sizeof(tbw::RemoteReply));
  EXPECT_FALSE(IsIconic(hwnd));
}

TEST(RemoteWindow, StalledConnectionsHoldUpNeitherTheWakeNorTheService) {
  tbh::Reset();
  Child first("window", "");
  HWND hwnd = StartFirstCopy(first);
  ASSERT_NE(hwnd, nullptr);
  // Connections that say nothing, or half a request, and stay open.
  tbw::RemoteRequest half;
  half.hwnd = reinterpret_cast<uintptr_t>(hwnd);
  std::vector<int> stalled;
  for (int i = 0; i < 6; i++) {
    const int fd = ConnectToService(first.pid());
    ASSERT_GE(fd, 0);
    if (i % 2) send(fd, &half, sizeof half / 2, MSG_NOSIGNAL);
    stalled.push_back(fd);
  }
  // The wake is answered at once, well within its own patience.
  EXPECT_TRUE(IsIconic(hwnd));
  ShowWindow(hwnd, SW_RESTORE);
  EXPECT_FALSE(IsIconic(hwnd));
  // And the stalled ones are dropped after a short while, unanswered.
  for (int fd : stalled) {
    timeval tv{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char c;
    EXPECT_EQ(0, recv(fd, &c, 1, 0)) << "closed by the service";
    close(fd);
  }
}

// A first copy whose program thread no longer comes to its messages answers nothing; the
// wake's commands then cost one wait together, not one each: the second copy ends soon.
TEST(RemoteWindow, AFirstCopyThatAnswersNothingCostsTheWakeOneWait) {
  tbh::Reset();
  Child first("window", "stuck");
  HWND hwnd = StartFirstCopy(first);
  ASSERT_NE(hwnd, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(hwnd, GetLastActivePopup(hwnd));
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_FALSE(ShowWindow(hwnd, SW_RESTORE));
  EXPECT_FALSE(SetForegroundWindow(hwnd));
  EXPECT_FALSE(EnableWindow(hwnd, TRUE));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  EXPECT_LT(waited.count(), 8000) << "five commands, one wait of 4 s";
  first.Kill();
}

TEST(RemoteWindow, AnotherUserCannotReachTheService) {
  tbh::Reset();
  Child first("window", "");
  ASSERT_NE(StartFirstCopy(first), nullptr);
  const pid_t pid = first.pid();
  tbw::PrivateDirectory();
  const pid_t other = fork();
  if (other == 0) {
    // Only root can become someone else to try this; anyone else skips it below.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(ConnectToService(pid) < 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(other, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot run as another user here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
