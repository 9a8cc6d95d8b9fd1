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
// for state that outlives a run (XDG_STATE_HOME) is a fresh one of its own meanwhile, so that
// what a test leaves there is its own.
class ScratchDir {
 public:
  explicit ScratchDir(const char *prefix) {
    std::string templ = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(templ.data()) == nullptr) std::abort();
    path_ = templ;
    std::string stateTempl = std::string("/tmp/") + prefix + "-state-XXXXXX";
    if (mkdtemp(stateTempl.data()) == nullptr) std::abort();
    state_ = stateTempl;
    if (const char *old = std::getenv("XDG_STATE_HOME")) oldState_ = old;
    setenv("XDG_STATE_HOME", stateTempl.c_str(), 1);
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(home_, ec);
    std::filesystem::remove_all(path_, ec);
    std::filesystem::remove_all(state_, ec);
    if (oldState_.empty())
      unsetenv("XDG_STATE_HOME");
    else
      setenv("XDG_STATE_HOME", oldState_.c_str(), 1);
  }
  ScratchDir(const ScratchDir &) = delete;
  ScratchDir &operator=(const ScratchDir &) = delete;
  const std::filesystem::path &path() const { return path_; }
  // XDG_STATE_HOME while it lives.
  const std::filesystem::path &state() const { return state_; }

 private:
  std::filesystem::path path_, home_, state_;
  std::string oldState_;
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
