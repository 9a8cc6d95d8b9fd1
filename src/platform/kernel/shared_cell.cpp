// TbwProcessSharedCell: a block that every running process of this program file and user
// shares, as a shared data section does on Windows. It is a file in the private folder,
// mapped shared, named after the executable's real path and the cell's name. Like a shared
// section it starts zero-filled whenever no running process has it.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "kernel/ofd_lock.h"
#include "kernel/private_dir.h"
#include "tbw/kernel.h"

namespace {

std::string ExecutableKey() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  const std::string exe = n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string("?");
  uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : exe) h = (h ^ c) * 1099511628211ull;
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Maps the shared file of the cell, or returns null.
void *MapSharedCell(const std::string &name, size_t size) {
  const tbw::PrivateFolder *folder = tbw::PrivateDirectory();
  if (folder == nullptr) return nullptr;
  const std::string file = "cell-" + ExecutableKey() + "-" + tbw::FileNameFor(name);
  const int fd = openat(folder->fd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  const int first = tbw::LockSharedNotingFirst(fd);
  struct stat st;
  bool ok = first >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok && first == 1) {
    // No other process has the cell: what a finished run left there is cleared.
    ok = ftruncate(fd, 0) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
  } else if (ok && static_cast<size_t>(st.st_size) < size) {
    ok = ftruncate(fd, static_cast<off_t>(size)) == 0;  // grows zero-filled
  }
  void *p = ok ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (p == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  // The descriptor stays open for the life of the process: its lock marks the cell in use.
  return p;
}

}  // namespace

void *TbwProcessSharedCell(const char *name, size_t size) {
  static std::mutex *lock = new std::mutex;
  static auto *cells = new std::map<std::string, void *>;
  const std::string key = name != nullptr ? name : "";
  if (size == 0) size = 1;
  std::lock_guard<std::mutex> guard(*lock);
  if (auto it = cells->find(key); it != cells->end()) return it->second;
  void *p = MapSharedCell(key, size);
  if (p == nullptr) {
    // Not shared, but the program still runs (as a first instance that nobody can wake).
    std::fprintf(stderr, "tintabel3: cell %s is not shared with other processes\n", key.c_str());
    p = std::calloc(1, size);
  }
  cells->emplace(key, p);
  return p;
}
