#include "tools/page_maker/running_copy.h"

#include "tools/page_maker/page_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#endif

namespace pagemaker {

namespace {
// The program's mutex: its window class, "S-" and its fixed GUID.
constexpr const char *kMutexName = "TINTABELWIN3S-a8c6a294-e33f-4a50-9039-73e9c3388f5d";
}  // namespace

#ifdef _WIN32

bool ProgramRunning() {
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, kMutexName);
  if (mutex) {
    CloseHandle(mutex);
    return true;
  }
  // A mutex of that name that we may not open is still a running copy.
  return GetLastError() == ERROR_ACCESS_DENIED;
}

#else

namespace {
// The program's named objects are lock files in a folder of the user's own: /tmp/tintabel3-UID,
// or ~/.local/state/tintabel3 (the home the user database gives) when someone else holds
// that name; a session named by TB_SESSION keeps its own below, in session-NAME.
std::string Session() {
  const char *s = std::getenv("TB_SESSION");
  std::string out;
  for (const char *p = s ? s : ""; *p && out.size() < 32; ++p)
    if ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') ||
        *p == '-' || *p == '_')
      out += *p;
  return out;
}

// Only a folder of this user's own, open to no one else, is believed.
bool OwnFolder(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & 077) == 0;
}

// Someone holds a lock on the mutex's file: the program holds one while it runs.
bool Held(const std::string &folder) {
  if (!OwnFolder(folder)) return false;
  const std::string file = folder + "/mutex-" + kMutexName;
  const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const bool held = fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  close(fd);
  return held;
}
}  // namespace

bool ProgramRunning() {
  const std::string session = Session();
  const passwd *pw = getpwuid(getuid());
  const std::string home = pw && pw->pw_dir ? pw->pw_dir : "";
  for (std::string base : {"/tmp/tintabel3-" + std::to_string(getuid()),
                           home.empty() ? std::string() : home + "/.local/state/tintabel3"}) {
    if (base.empty()) continue;
    if (!session.empty()) {
      if (!OwnFolder(base)) continue;
      base += "/session-" + session;
    }
    if (Held(base)) return true;
  }
  return false;
}

#endif

bool PagesInUse(const std::filesystem::path &folder, bool named) {
  if (!ProgramRunning()) return false;
  if (!named) return true;
  std::error_code ec;
  if (std::filesystem::equivalent(folder, DefaultPagesFolder(), ec)) return true;
#ifdef _WIN32
  wchar_t self[MAX_PATH];  // wide: the folder's name may be outside the code page
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (n > 0 && n < MAX_PATH &&
      std::filesystem::equivalent(folder, std::filesystem::path(self).parent_path(), ec))
    return true;
#endif
  return false;
}

}  // namespace pagemaker
