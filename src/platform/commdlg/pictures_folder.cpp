#include "commdlg/pictures_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace tbw::commdlg {
namespace {

std::string Home() {
  if (const char *h = std::getenv("HOME"); h && *h) return h;
  if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

bool IsFolder(const std::string &path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder a line `XDG_PICTURES_DIR="$HOME/Pictures"` names; only a path under $HOME or
// an absolute one counts, as the file's own rules say.
std::string FromUserDirs(const std::string &home) {
  const char *config = std::getenv("XDG_CONFIG_HOME");
  std::string file =
      (config && *config == '/' ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  std::ifstream in(file);
  std::string line, found;
  const std::string key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) continue;
    std::string v = line.substr(at + key.size());
    if (v.size() < 2 || v.front() != '"') continue;
    std::string path;
    for (size_t i = 1; i < v.size() && v[i] != '"'; ++i) {
      if (v[i] == '\\' && i + 1 < v.size()) ++i;
      path += v[i];
    }
    if (path.rfind("$HOME", 0) == 0 && (path.size() == 5 || path[5] == '/'))
      found = home + path.substr(5);
    else if (!path.empty() && path.front() == '/')
      found = path;
  }
  return found;
}

}  // namespace

std::string PicturesFolder() {
  const std::string home = Home();
  std::string dir = FromUserDirs(home);
  // "$HOME/" alone means the home folder itself, which user-dirs uses for a switched-off one.
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (IsFolder(dir)) return dir;
  if (IsFolder(home + "/Pictures")) return home + "/Pictures";
  return home;
}

}  // namespace tbw::commdlg
