// Folders: making one, and the per-user folders the shell names for a program's data. Its
// local data is the desktop's folder for state that outlives a run; like Windows' profile
// folders it is the user's own, whatever the environment says, so that a copy started from a
// terminal, a job or another desktop session finds there what the others left. Its roaming
// data (what the user sets) is the desktop's folder for configuration, where the user may
// point XDG_CONFIG_HOME.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/driver.h"
#include "kernel/code_page.h"
#include "kernel/errors.h"
#include "kernel/file_faults.h"
#include "kernel/handles.h"
#include "kernel/private_dir.h"
#include "tbw/kernel.h"

namespace {

// The home the user database gives; empty when there is none. A headless run (the tests) may
// be given a home of its own in TB_HOME, so that what it keeps for later runs stays apart
// from other runs.
std::string Home() {
  if (const char *own = std::getenv("TB_HOME");
      own != nullptr && own[0] == '/' && tbw::backend::Current().privateSessions)
    return own;
  return tbw::UserHome();
}

// ~/.local/state; empty when there is no home.
std::string StateHome() {
  const std::string home = Home();
  return home.empty() ? std::string() : home + "/.local/state";
}

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config of $HOME (what the user sets
// follows the environment, as the desktop's configuration does), else of the home above;
// empty when there is none.
std::string ConfigHome() {
  const char *config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return config;
  // A headless run given a home of its own (TB_HOME) keeps to that one.
  const bool ownHome = std::getenv("TB_HOME") != nullptr && tbw::backend::Current().privateSessions;
  const char *env = std::getenv("HOME");
  const std::string home = !ownHome && env != nullptr && env[0] == '/' ? std::string(env) : Home();
  return home.empty() ? std::string() : home + "/.config";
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
  const std::string folder = tbw::InCodePage(which == CSIDL_APPDATA ? ConfigHome() : StateHome());
  if (folder.empty() || folder.size() >= MAX_PATH) return E_FAIL;
  struct stat st;
  const bool there = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  if (!there && !((csidl & CSIDL_FLAG_CREATE) && MakeFolders(folder))) return E_FAIL;
  std::memcpy(pszPath, folder.c_str(), folder.size() + 1);
  return S_OK;
}
