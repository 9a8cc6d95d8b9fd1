// A CUPS scheduler of the test's own: configuration, spool and output folders under a
// temporary folder, listening only on 127.0.0.1 on a free port, with one queue "tbtest" whose
// device writes each job to a file. libcups in this process is pointed at it (CUPS_SERVER).
#pragma once
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

class CupsScheduler {
 public:
  ~CupsScheduler() { Stop(); }

  // Starts cupsd and makes the queue; false (with the reason in error()) when it fails.
  bool Start() {
    char templ[] = "/tmp/tb-cups-XXXXXX";
    if (!mkdtemp(templ)) return Fail("no temporary folder");
    root_ = templ;
    for (const char *d : {"spool", "tmp", "cache", "state", "log", "ppd", "out", "bin/backend"})
      std::filesystem::create_directories(root_ / d);
    // The scheduler's own user (lp when it runs as root) writes the jobs and reads the files.
    chmod(root_.c_str(), 0755);
    chmod((root_ / "out").c_str(), 0777);
    const std::string r = root_.string();
    for (const char *d : {"filter", "daemon", "notifier", "cgi-bin", "monitor"})
      std::filesystem::create_symlink(std::string("/usr/lib/cups/") + d, root_ / "bin" / d);
    {
      std::ofstream b(root_ / "bin/backend/tbfile");
      b << "#!/bin/sh\n"
           "# Writes job $1 to the file the device names: <path>.<job>.pdf, its title beside.\n"
           "[ $# -eq 0 ] && { echo 'direct tbfile \"Unknown\" \"Test file\"'; exit 0; }\n"
           "out=\"${DEVICE_URI#tbfile:}\"\n"
           "printf '%s' \"$3\" > \"$out.$1.title\"\n"
           "if [ -n \"$6\" ]; then cat \"$6\"; else cat; fi > \"$out.$1.tmp\" &&\n"
           "  chmod 644 \"$out.$1.tmp\" && mv \"$out.$1.tmp\" \"$out.$1.pdf\"\n";
    }
    chmod((root_ / "bin/backend/tbfile").c_str(), 0755);
    {
      std::ofstream b(root_ / "bin/backend/tbfail");
      b << "#!/bin/sh\n"
           "# A device that always fails, saying why.\n"
           "[ $# -eq 0 ] && { echo 'direct tbfail \"Unknown\" \"Failing device\"'; exit 0; }\n"
           "echo 'ERROR: The paper tray is empty' >&2\n"
           "exit 1\n";
    }
    chmod((root_ / "bin/backend/tbfail").c_str(), 0755);
    {
      std::ofstream b(root_ / "bin/backend/tbhold");
      b << "#!/bin/sh\n"
           "# A device that jams: the scheduler holds each job (the backend's exit 3).\n"
           "[ $# -eq 0 ] && { echo 'direct tbhold \"Unknown\" \"Jammed device\"'; exit 0; }\n"
           "echo 'ERROR: Paper jam' >&2\n"
           "exit 3\n";
    }
    chmod((root_ / "bin/backend/tbhold").c_str(), 0755);
    port_ = FreePort();
    if (!port_) return Fail("no free port");
    server_ = "127.0.0.1:" + std::to_string(port_);
    std::ofstream(root_ / "cupsd.conf")
        << "Listen " << server_ << "\nServerName 127.0.0.1\nLogLevel warn\nAccessLogLevel all\n"
        << "Browsing No\n"
        << "WebInterface No\nDefaultAuthType None\n"
        << "<Location />\n  Order allow,deny\n  Allow from 127.0.0.1\n</Location>\n"
        << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    std::ofstream(root_ / "cups-files.conf")
        << "ServerRoot " << r << "\nRequestRoot " << r << "/spool\nTempDir " << r
        << "/tmp\nCacheDir " << r << "/cache\nStateDir " << r << "/state\nErrorLog " << r
        << "/log/error_log\nAccessLog " << r << "/log/access_log\nPageLog " << r
        << "/log/page_log\nServerBin " << r << "/bin\nDataDir /usr/share/cups\n";
    std::string c = (root_ / "cupsd.conf").string(), s = (root_ / "cups-files.conf").string();
    const char *argv[] = {"/usr/sbin/cupsd", "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr};
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ) != 0)
      return Fail("cupsd did not start");
    if (!WaitForPort()) return Fail("cupsd does not answer on " + server_);
    std::string admin = "lpadmin -h " + server_ + " ";
    if (!Run(admin + "-p tbtest -E -v tbfile:" + r + "/out/job -m raw -D 'Test queue'") ||
        !Run(admin + "-d tbtest"))
      return Fail("lpadmin failed");
    // This process's libcups talks to this scheduler only, without a user's own settings.
    setenv("CUPS_SERVER", server_.c_str(), 1);
    setenv("HOME", r.c_str(), 1);
    return true;
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
    if (!root_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(root_, ec);
      root_.clear();
    }
  }

  // Sets a default of the queue ("media-default=iso_a5_148x210mm"...).
  bool SetDefault(const std::string &option) {
    return Run("lpadmin -h " + server_ + " -p tbtest -o " + option);
  }

  // Adds another queue like tbtest with the description (printer-info) `info`.
  bool AddQueue(const std::string &name, const std::string &info) {
    return Run("lpadmin -h " + server_ + " -p " + name + " -E -v tbfile:" + root_.string() +
               "/out/" + name + " -m raw -D '" + info + "'");
  }

  // Gives the queue the printer description `ppd` (its text): paper, margins, resolution.
  bool UsePpd(const std::string &ppd) {
    std::ofstream(root_ / "ppd/tbtest.ppd") << ppd;
    return Run("lpadmin -h " + server_ + " -p tbtest -P " + (root_ / "ppd/tbtest.ppd").string());
  }

  // Removes the queue, so that jobs sent to it are refused.
  bool RemoveQueue() { return Run("lpadmin -h " + server_ + " -x tbtest"); }

  // The queue refuses jobs (cupsreject), or is stopped (cupsdisable), giving `reason`.
  bool Reject(const std::string &reason) {
    return Run("cupsreject -h " + server_ + " -r '" + reason + "' tbtest");
  }
  bool StopQueue(const std::string &reason) {
    return Run("cupsdisable -h " + server_ + " -r '" + reason + "' tbtest");
  }
  // The queue's device fails every job and the scheduler aborts it.
  bool BreakDevice() {
    return Run("lpadmin -h " + server_ +
               " -p tbtest -v tbfail:/ -o printer-error-policy=abort-job");
  }
  // The queue's device jams on every job, so that the scheduler holds it.
  bool JamDevice() { return Run("lpadmin -h " + server_ + " -p tbtest -v tbhold:/"); }
  // The scheduler stops answering, though connections are still taken (SIGSTOP), and
  // answers again.
  void Freeze() { kill(pid_, SIGSTOP); }
  void Thaw() { kill(pid_, SIGCONT); }

  // The files of the jobs that have arrived, waiting up to `seconds` for `count` of them.
  std::vector<std::string> WaitForJobs(size_t count, int seconds = 20) {
    std::vector<std::string> jobs;
    for (int i = 0; i < seconds * 20; ++i) {
      jobs.clear();
      for (const auto &e : std::filesystem::directory_iterator(root_ / "out"))
        if (e.path().extension() == ".pdf") jobs.push_back(e.path().string());
      if (jobs.size() >= count) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return jobs;
  }

  // How many requests of IPP operation `op` ("CUPS-Get-Printers") the scheduler has had.
  int Requests(const std::string &op) {
    std::ifstream log(root_ / "log/access_log");
    int n = 0;
    for (std::string line; std::getline(log, line);)
      if (line.find(" " + op + " ") != std::string::npos) ++n;
    return n;
  }

  // The title a job arrived with.
  std::string TitleOf(const std::string &jobFile) {
    std::string t = jobFile.substr(0, jobFile.size() - 4) + ".title";
    std::ifstream in(t);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  const std::string &error() const { return error_; }

 private:
  bool Fail(const std::string &why) {
    error_ = why;
    if (!root_.empty()) {
      std::ifstream log(root_ / "log/error_log");
      error_ += "\n" + std::string(std::istreambuf_iterator<char>(log), {});
    }
    return false;
  }

  static bool Run(const std::string &cmd) {
    return std::system((cmd + " 2>/dev/null").c_str()) == 0;
  }

  static int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) == 0)
      port = ntohs(a.sin_port);
    close(s);
    return port;
  }

  bool WaitForPort() {
    for (int i = 0; i < 200; ++i) {
      int s = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<uint16_t>(port_));
      bool up = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
      close(s);
      if (up) return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = 0;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  std::filesystem::path root_;
  std::string server_, error_;
  int port_ = 0;
  pid_t pid_ = 0;
};
