#include "tools/page_maker/running_copy.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace pagemaker {

namespace {
// The program's mutex: its window class name, "S-" and a fixed GUID.
constexpr const char *kMutexName = "TINTABELWIN3S-a8c6a294-e33f-4a50-9039-73e9c3388f5d";

#ifndef _WIN32
// The folder where the Linux build keeps its named objects: /tmp/tintabel3-<uid> when it is
// this user's own, else tintabel3 in the user's state folder; a test session's below it.
std::string NamedObjectsFolder() {
  std::string base = "/tmp/tintabel3-" + std::to_string(getuid());
  struct stat st;
  if (lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    const char *state = std::getenv("XDG_STATE_HOME");
    const char *home = std::getenv("HOME");
    if (state != nullptr && state[0] == '/')
      base = std::string(state) + "/tintabel3";
    else
      base = std::string(home != nullptr ? home : "") + "/.local/state/tintabel3";
  }
  if (const char *s = std::getenv("TB_SESSION"); s != nullptr && s[0] != '\0') {
    std::string session;
    for (const char *p = s; *p && session.size() < 32; ++p)
      if ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
          *p == '-' || *p == '_')
        session += *p;
    base += "/session-" + session;
  }
  return base;
}
#endif
}  // namespace

bool ProgramIsRunning() {
#ifdef _WIN32
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, kMutexName);
  if (mutex != nullptr) {
    CloseHandle(mutex);
    return true;
  }
  return GetLastError() == ERROR_ACCESS_DENIED;  // there, but another's to open
#else
  // The mutex is a lock file that every running copy holds a shared lock on.
  const std::string file = NamedObjectsFolder() + "/mutex-" + kMutexName;
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lk = {};
  lk.l_type = F_WRLCK;
  lk.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
  close(fd);
  return held;
#endif
}

}  // namespace pagemaker
