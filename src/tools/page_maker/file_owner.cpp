#include "tools/page_maker/file_owner.h"

#include "tools/page_maker/utf8_paths.h"

#include <cerrno>
#include <cstring>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace pagemaker {

#ifdef _WIN32
// A file made in the user's own folder is that user's already.
bool OwnLike(const fs::path &, const fs::path &, std::string &) { return true; }

bool MakeFolders(const fs::path &folder, std::string &why) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) why = "the folder " + Utf8(folder) + " cannot be made (" + ec.message() + ")";
  return !ec;
}
#else
bool OwnLike(const fs::path &file, const fs::path &like, std::string &why) {
  struct stat model {
  }, now{};
  if (stat(like.c_str(), &model) != 0 || lstat(file.c_str(), &now) != 0) {
    why = "the owner of " + Utf8(like) + " cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  if (geteuid() == 0 && (now.st_uid != model.st_uid || now.st_gid != model.st_gid) &&
      lchown(file.c_str(), model.st_uid, model.st_gid) != 0) {
    why = Utf8(file) + " cannot be given to the owner of " + Utf8(like) + " (" +
          std::strerror(errno) + "): run the page maker as that user, without sudo";
    return false;
  }
  // The set-id bits are never copied; the rest as the old page had them.
  if (S_ISREG(model.st_mode) && chmod(file.c_str(), model.st_mode & 0777) != 0) {
    why = "the permissions of " + Utf8(file) + " cannot be set (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

bool MakeFolders(const fs::path &folder, std::string &why) {
  std::vector<fs::path> missing;
  std::error_code ec;
  fs::path existing = fs::absolute(folder, ec);
  while (!existing.empty() && !fs::exists(existing, ec) && existing != existing.parent_path()) {
    missing.push_back(existing);
    existing = existing.parent_path();
  }
  fs::create_directories(folder, ec);
  if (ec) {
    why = "the folder " + Utf8(folder) + " cannot be made (" + ec.message() + ")";
    return false;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    struct stat parent {};
    if (geteuid() == 0 && stat(it->parent_path().c_str(), &parent) == 0 &&
        lchown(it->c_str(), parent.st_uid, parent.st_gid) != 0) {
      why = "the folder " + Utf8(*it) + " cannot be given to its owner (" + std::strerror(errno) +
            ")";
      return false;
    }
  }
  return true;
}
#endif

}  // namespace pagemaker
