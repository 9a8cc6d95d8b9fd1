// Folders: making one, and the per-user folders the shell names for a program's data: its
// local data is the desktop's folder for state that outlives a run, its roaming data (what
// the user sets) the desktop's folder for configuration.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/code_page.h"
#include "kernel/errors.h"
#include "kernel/file_faults.h"
#include "kernel/handles.h"
#include "tbw/kernel.h"

namespace {

// $variable when it is an absolute path, or ~/fallback; empty when no home can be found.
std::string XdgHome(const char *variable, const char *fallback) {
  const char *state = std::getenv(variable);
  if (state != nullptr && state[0] == '/') return state;
  const char *home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd *pw = getpwuid(getuid());
    home = pw != nullptr ? pw->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return {};
  return std::string(home) + "/" + fallback;
}

// Makes `path` and the folders above it that are missing, for this user alone.
bool MakeFolders(const std::string &path) {
  for (size_t at = 1; at <= path.size(); at++) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  if (lpPathName == nullptr || lpPathName[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (tbw::FileChangeRefused()) return FALSE;
  if (mkdir(tbw::HostPath(lpPathName).c_str(), 0777) != 0) {
    if (errno == EEXIST)
      SetLastError(ERROR_ALREADY_EXISTS);
    else if (errno == ENOENT)
      SetLastError(ERROR_PATH_NOT_FOUND);  // a folder on the way is missing
    else
      tbw::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

HRESULT WINAPI SHGetFolderPathA(HWND, int csidl, HANDLE, DWORD, LPSTR pszPath) {
  const int which = csidl & ~CSIDL_FLAG_CREATE;
  if (pszPath == nullptr || (which != CSIDL_LOCAL_APPDATA && which != CSIDL_APPDATA)) return E_FAIL;
  pszPath[0] = '\0';
  const std::string folder =
      tbw::InCodePage(which == CSIDL_APPDATA ? XdgHome("XDG_CONFIG_HOME", ".config")
                                             : XdgHome("XDG_STATE_HOME", ".local/state"));
  if (folder.empty() || folder.size() >= MAX_PATH) return E_FAIL;
  struct stat st;
  const bool there = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (!there && !((csidl & CSIDL_FLAG_CREATE) && MakeFolders(folder))) return E_FAIL;
  std::memcpy(pszPath, folder.c_str(), folder.size() + 1);
  return S_OK;
}
