#include "backend/web/saved_folder.h"

#include <dirent.h>
#include <emscripten/emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace tbw::web {

namespace {

constexpr const char *kSeed = "/seed";
constexpr const char *kSaved = "/save";

// A file of the child's is never replaced: only a missing one is copied in.
bool CopyIfMissing(const std::string &name) {
  const std::string to = std::string(kSaved) + "/" + name;
  struct stat st;
  if (lstat(to.c_str(), &st) == 0) return false;
  std::ifstream in(std::string(kSeed) + "/" + name, std::ios::binary);
  const std::string part = to + ".part";
  {
    std::ofstream out(part, std::ios::binary);
    out << in.rdbuf();
    if (!in || !out) {
      unlink(part.c_str());
      return false;
    }
  }
  return rename(part.c_str(), to.c_str()) == 0;
}

}  // namespace

void PrepareSavedFolder() {
  bool copied = false;
  if (DIR *d = opendir(kSeed)) {
    while (dirent *e = readdir(d))
      if (e->d_type == DT_REG && e->d_name[0] != '.') copied = CopyIfMissing(e->d_name) || copied;
    closedir(d);
  }
  if (chdir(kSaved) != 0) return;
  if (copied) FlushSavedFolder();
}

void FlushSavedFolder() {
  MAIN_THREAD_ASYNC_EM_ASM({ Module.tbwFlush(); });
}

}  // namespace tbw::web
