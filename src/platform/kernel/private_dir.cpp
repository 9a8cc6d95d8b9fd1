#include "kernel/private_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "backend/driver.h"
#include "kernel/ofd_lock.h"

namespace tbw {
namespace {

std::string SafeSession(const char *s) {
  std::string out;
  for (const char *p = s; *p && out.size() < 32; ++p)
    if ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
        *p == '-' || *p == '_')
      out += *p;
  return out;
}

// The process that started a headless session removes its folder when it ends. The folder
// may be asked for during static start-up (process-shared cells), so nothing here may need
// a constructor to have run: the name lives in a function-local static.
std::string &OwnedSession() {
  static std::string *name = new std::string;
  return *name;
}
int gOwnedSessionParent = -1;
pid_t gOwnerPid = 0;

// Removes a flat folder below `parent` with what it holds.
void RemoveFolder(int parent, const char *name) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR *d = fdopendir(fd)) {
      while (dirent *e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          unlinkat(dirfd(d), e->d_name, 0);
      closedir(d);
    } else {
      close(fd);
    }
  }
  unlinkat(parent, name, AT_REMOVEDIR);
}

void RemoveOwnedSession() {
  if (gOwnerPid != getpid() || gOwnedSessionParent < 0) return;
  RemoveFolder(gOwnedSessionParent, OwnedSession().c_str());
}

// The process id in a name made of `prefix`, decimal digits and `suffix`; 0 for other names.
pid_t PidInName(const char *name, const char *prefix, const char *suffix) {
  const size_t p = std::strlen(prefix), s = std::strlen(suffix), n = std::strlen(name);
  if (n <= p + s || n - p - s > 9 || std::strncmp(name, prefix, p) != 0 ||
      std::strcmp(name + n - s, suffix) != 0)
    return 0;
  pid_t pid = 0;
  for (size_t i = p; i < n - s; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

bool Running(pid_t pid) { return pid > 0 && (kill(pid, 0) == 0 || errno == EPERM); }

// Whether anything in the folder is still in use: a socket of a running process, or a named
// object that some process holds.
bool InUse(int folder) {
  const int fd = dup(folder);
  DIR *d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (d == nullptr) {
    if (fd >= 0) close(fd);
    return true;
  }
  bool used = false;
  while (dirent *e = readdir(d)) {
    if (const pid_t pid = PidInName(e->d_name, "w", ".sock")) {
      used = used || Running(pid);
    } else if (e->d_name[0] != '.') {
      const int f = openat(dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (f >= 0) {
        used = used || LockedByAnyone(f);
        close(f);
      }
    }
  }
  closedir(d);
  return used;
}

// What ended processes left behind: the sockets of their window services and the session
// folders of headless runs that nothing uses any more.
void RemoveStaleFiles(int folder) {
  const int fd = dup(folder);
  DIR *d = fd >= 0 ? fdopendir(fd) : nullptr;
  if (d == nullptr) {
    if (fd >= 0) close(fd);
    return;
  }
  while (dirent *e = readdir(d)) {
    if (const pid_t pid = PidInName(e->d_name, "w", ".sock")) {
      if (!Running(pid)) unlinkat(dirfd(d), e->d_name, 0);
    } else if (const pid_t owner = PidInName(e->d_name, "session-", ""); owner && !Running(owner)) {
      const int sub = openat(dirfd(d), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (sub >= 0) {
        const bool used = InUse(sub);
        close(sub);
        if (!used) RemoveFolder(dirfd(d), e->d_name);
      }
    }
  }
  closedir(d);
}

// The state folder below the user's home (~/.local/state), its parents made as needed.
std::string StateHome() {
  const std::string home = UserHome();
  if (home.empty()) return "";
  const std::string local = home + "/.local";
  mkdir(local.c_str(), 0700);
  mkdir((local + "/state").c_str(), 0700);
  return local + "/state";
}

PrivateFolder *Discover() {
  // Chosen by the user alone: every copy of this user meets every other there, whatever
  // its environment says (XDG_RUNTIME_DIR, TMPDIR and HOME differ between a desktop
  // session, a terminal and a job).
  std::string base = "/tmp/tintabel3-" + std::to_string(getuid());
  int fd = OpenPrivateFolder(base, true);
  if (fd < 0) {
    // Someone else holds that name in /tmp: the user's home is ours alone.
    const std::string state = StateHome();
    if (!state.empty()) {
      base = state + "/tintabel3";
      fd = OpenPrivateFolder(base, true);
    }
  }
  if (fd < 0) {
    std::fprintf(stderr, "tintabel3: no private folder for shared objects (%s)\n", base.c_str());
    return nullptr;
  }

  RemoveStaleFiles(fd);

  std::string session;
  if (const char *s = std::getenv("TB_SESSION"); s != nullptr && s[0] != '\0') {
    session = SafeSession(s);
  } else if (backend::Current().privateSessions) {
    session = std::to_string(getpid());
    setenv("TB_SESSION", session.c_str(), 1);
    OwnedSession() = "session-" + session;
  }
  if (!session.empty()) {
    const std::string sub = base + "/session-" + session;
    const int subFd = OpenPrivateFolder(sub, true);
    if (subFd < 0) {
      std::fprintf(stderr, "tintabel3: no private folder for shared objects (%s)\n", sub.c_str());
      close(fd);
      return nullptr;
    }
    if (!OwnedSession().empty()) {
      gOwnedSessionParent = fd;  // kept open for the removal at exit
      gOwnerPid = getpid();
      std::atexit(RemoveOwnedSession);
    } else {
      close(fd);
    }
    fd = subFd;
    base = sub;
    RemoveStaleFiles(fd);
  }
  return new PrivateFolder{fd, base};
}

}  // namespace

std::string UserHome() {
  const passwd *pw = getpwuid(getuid());
  const char *home = pw != nullptr ? pw->pw_dir : std::getenv("HOME");
  return home != nullptr && home[0] == '/' ? home : "";
}

int OpenPrivateFolder(const std::string &path, bool create) {
  if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return -1;
  // O_NOFOLLOW refuses a symlink in place of the folder itself.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    close(fd);
    return -1;
  }
  if ((st.st_mode & 077) != 0) {
    // Ours but open to others: one we made (under another umask) is closed up again; a
    // runtime folder that others can enter is not used.
    if (!create || fchmod(fd, 0700) != 0) {
      close(fd);
      return -1;
    }
  }
  return fd;
}

std::string FileNameFor(const std::string &name) {
  std::string out;
  for (unsigned char c : name) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
        c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  if (out.size() > 160) {
    // Too long for one file name: a prefix and a hash of the whole name.
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
    char buf[20];
    std::snprintf(buf, sizeof buf, "~%016llx", static_cast<unsigned long long>(h));
    out.resize(120);
    out += buf;
  }
  return out;
}

const PrivateFolder *PrivateDirectory() {
  static std::once_flag once;
  static PrivateFolder *folder = nullptr;
  std::call_once(once, [] { folder = Discover(); });
  return folder;
}

}  // namespace tbw
