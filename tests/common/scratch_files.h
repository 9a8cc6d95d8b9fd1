// Scratch folders and whole-file reads and writes, for the tests that write files.
#pragma once
#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ktest {

inline std::vector<std::string> &ScratchFolders() {
  static std::vector<std::string> dirs;
  return dirs;
}

inline void RemoveScratchFolders() {
  for (const std::string &dir : ScratchFolders())
    nftw(
        dir.c_str(),
        [](const char *path, const struct stat *, int, struct FTW *) { return remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

// Makes a fresh private folder the current directory for the rest of the test (every test
// runs in its own process); it is removed when the process ends.
inline std::string EnterScratchFolder() {
  char tmpl[] = "/tmp/tbk-XXXXXX";
  const char *dir = mkdtemp(tmpl);
  if (dir == nullptr || chdir(dir) != 0) std::abort();
  if (ScratchFolders().empty()) std::atexit(RemoveScratchFolders);
  ScratchFolders().push_back(dir);
  return dir;
}

// A fresh private folder (/tmp/<prefix>-XXXXXX) made the current directory for as long as it
// lives; then the previous directory comes back and the folder is removed. The user's folder
// for state that outlives a run is a fresh one of its own meanwhile, so that what a test leaves
// there is its own: the program's (~/.local/state in the home TB_HOME gives a headless run)
// and the desktop's (XDG_STATE_HOME) are the same folder.
class ScratchDir {
 public:
  explicit ScratchDir(const char *prefix) {
    std::string templ = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) std::abort();
    path_ = templ;
    std::string homeTempl = std::string("/tmp/") + prefix + "-home-XXXXXX";
    if (mkdtemp(homeTempl.data()) == nullptr) std::abort();
    userHome_ = homeTempl;
    state_ = userHome_ / ".local" / "state";
    std::filesystem::create_directories(state_);
    // Open to look into, as a home is, for the tests that save as another user.
    for (const std::filesystem::path &p : {userHome_, userHome_ / ".local"})
      std::filesystem::permissions(p, std::filesystem::perms(0755));
    Swap("XDG_STATE_HOME", state_.string(), oldState_);
    Swap("TB_HOME", userHome_.string(), oldHome_);
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(home_, ec);
    std::filesystem::remove_all(path_, ec);
    std::filesystem::remove_all(userHome_, ec);
    std::string ignored;
    Swap("XDG_STATE_HOME", oldState_, ignored);
    Swap("TB_HOME", oldHome_, ignored);
  }
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;
  const std::filesystem::path &path() const { return path_; }
  // The state folder while it lives.
  const std::filesystem::path &state() const { return state_; }

 private:
  // Sets `name` to `value` (unset when empty), keeping what it was in `old`.
  static void Swap(const char *name, const std::string &value, std::string &old) {
    const char *was = std::getenv(name);
    old = was != nullptr ? was : "";
    if (value.empty())
      unsetenv(name);
    else
      setenv(name, value.c_str(), 1);
  }
  std::filesystem::path path_, home_, userHome_, state_;
  std::string oldState_, oldHome_;
};

inline std::string ReadWholeFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteWholeFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace ktest
