// The real program on a virtual X desktop of its own, for what the headless backend cannot
// show: an Xvfb found free by -displayfd (no TCP), the program started in a scratch folder
// with the pages, input through xdotool, the screen read back through ImageMagick, and an
// optional window manager (openbox). Every wait polls with a deadline.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace xdesk {

namespace fs = std::filesystem;

// Starts `argv` with the test's environment changed by `env` (NAME=value sets, NAME= alone
// removes); stdout and stderr go to `log` when given.
inline pid_t Spawn(std::vector<std::string> argv, const std::vector<std::string> &env,
                   const std::string &log = "/dev/null") {
  std::vector<std::string> vars;
  for (char **e = environ; *e; e++) {
    const std::string var = *e;
    bool changed = false;
    for (const std::string &x : env)
      changed = changed || var.compare(0, var.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!changed) vars.push_back(var);
  }
  for (const std::string &x : env)
    if (x.back() != '=') vars.push_back(x);
  std::vector<char *> args, envp;
  for (std::string &a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string &v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

inline bool WaitUntil(const std::function<bool()> &done, double seconds) {
  const auto end = std::chrono::steady_clock::now() +
                   std::chrono::milliseconds(static_cast<int>(seconds * 1000));
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The exit code of `pid` once it ends within `seconds`; -1 when it did not (it is killed),
// -2 when a signal ended it.
inline int WaitExit(pid_t pid, double seconds) {
  int status = 0;
  if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, seconds)) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// Starts an X server whose `argv` lacks only -displayfd; returns its display (empty when
// it did not start) and its process in *pid.
inline std::string StartServer(std::vector<std::string> argv, const std::vector<std::string> &env,
                               pid_t *pid) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  argv.insert(argv.begin() + 1, {"-displayfd", std::to_string(fds[1]), "-nolisten", "tcp"});
  *pid = Spawn(argv, env);
  close(fds[1]);
  std::string n;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') n += c;
  close(fds[0]);
  return n.empty() ? std::string() : ":" + n;
}

class Desktop {
 public:
  // Xvfb with one screen of `size` ("1920x1080"). With `resizable`, the desktop is a Xephyr
  // on such an Xvfb, whose size xrandr changes (Xvfb's own cannot change).
  explicit Desktop(const std::string &size = "800x600", bool resizable = false) {
    if (!resizable) {
      display_ = StartServer({"Xvfb", "-screen", "0", size + "x24"}, {}, &xvfb_);
      return;
    }
    const std::string host = StartServer({"Xvfb", "-screen", "0", size + "x24"}, {}, &host_);
    if (!host.empty())
      display_ =
          StartServer({"Xephyr", "-resizeable", "-screen", size}, {"DISPLAY=" + host}, &xvfb_);
  }
  ~Desktop() {
    for (pid_t pid : {program_, wm_})
      if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    EndServer();
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

  bool Up() const { return !display_.empty(); }
  const std::string &Display() const { return display_; }
  const fs::path &Folder() const { return folder_; }
  pid_t Program() const { return program_; }

  // The X server ends, as when the session's display closes.
  void EndServer() {
    for (pid_t *pid : {&xvfb_, &host_})
      if (*pid > 0) {
        kill(*pid, SIGTERM);
        waitpid(*pid, nullptr, 0);
        *pid = -1;
      }
  }

  // openbox as the window manager, once it has taken the screen.
  bool StartWindowManager() {
    wm_ = Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_});
    return WaitUntil(
        [this] {
          return Sh("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
        },
        20);
  }

  // The program in a fresh folder with the built pages, once its window shows its first
  // screen.
  bool StartProgram(const std::vector<std::string> &env = {}) {
    char tmpl[] = "/tmp/tb-desktop-XXXXXX";
    if (!mkdtemp(tmpl)) return false;
    folder_ = tmpl;
    for (const auto &e : fs::directory_iterator(fs::path(TB_GEN_DIR) / "pages"))
      if (e.path().extension() == ".TB3") fs::copy_file(e.path(), folder_ / e.path().filename());
    std::vector<std::string> all{
        "DISPLAY=" + display_, "TB_SESSION=desktop" + std::to_string(getpid()),
        "TB_HEADLESS=", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    all.insert(all.end(), env.begin(), env.end());
    const std::string program = fs::absolute(fs::path(TB_GEN_DIR) / "../tintabel3").string();
    const fs::path home = fs::current_path();
    fs::current_path(folder_);
    program_ = Spawn({program}, all, (folder_ / "log").string());
    fs::current_path(home);
    // Up once the middle of the screen shows something and the screen stays the same.
    auto drawn = [this] {
      int w = 0, h = 0;
      const std::string shot = Shot(&w, &h);
      return !shot.empty() && PixelOf(shot, w, w / 2, h / 2) != 0;
    };
    return program_ > 0 && WaitUntil([this] { return !WindowId().empty(); }, 30) &&
           WaitUntil(drawn, 30) && !Settled("").empty();
  }

  // The program's exit code once it ends within `seconds` (see WaitExit).
  int ProgramExit(double seconds) {
    const int code = WaitExit(program_, seconds);
    program_ = -1;
    return code;
  }

  // A shell command run on this desktop; its standard output.
  std::string Sh(const std::string &command) const {
    FILE *p = popen(("DISPLAY=" + display_ + " " + command + " 2>/dev/null").c_str(), "r");
    std::string out;
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    if (p) pclose(p);
    return out;
  }

  // The program's top-level window, by its class.
  std::string WindowId() const {
    std::string id = Sh("xdotool search --onlyvisible --class tintabel3 | head -n 1");
    while (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
  }

  // The whole screen as 8-bit RGB triplets, rows top-down; width and height in *w, *h.
  std::string Shot(int *w = nullptr, int *h = nullptr) const {
    std::string size = Sh("xdpyinfo | awk '/dimensions:/ {print $2; exit}'");
    int sw = 0, sh = 0;
    if (std::sscanf(size.c_str(), "%dx%d", &sw, &sh) != 2) return {};
    if (w) *w = sw;
    if (h) *h = sh;
    std::string rgb = Sh("import -window root -depth 8 rgb:-");
    return rgb.size() == static_cast<size_t>(sw) * sh * 3 ? rgb : std::string();
  }

  // Waits until the screen differs from `before` and then stays the same for a few looks;
  // returns it (empty when it did not settle).
  std::string Settled(const std::string &before, double seconds = 20) const {
    std::string last, now;
    int same = 0;
    const bool ok = WaitUntil(
        [&] {
          now = Shot();
          same = (!now.empty() && now == last && now != before) ? same + 1 : 0;
          last = now;
          return same >= 3;
        },
        seconds);
    return ok ? now : std::string();
  }

  static uint32_t PixelOf(const std::string &rgb, int w, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * w + x) * 3;
    return static_cast<uint8_t>(rgb[i]) << 16 | static_cast<uint8_t>(rgb[i + 1]) << 8 |
           static_cast<uint8_t>(rgb[i + 2]);
  }

 private:
  std::string display_;
  pid_t xvfb_ = -1, host_ = -1, wm_ = -1, program_ = -1;
  fs::path folder_;
};

}  // namespace xdesk
