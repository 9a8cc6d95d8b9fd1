// The browser build's locks: its file system keeps no record locks, and the page runs one
// program, so the locks are kept here. A lock is held while its descriptor is still open on
// the file, as a lock of an open file description is.
#include <sys/stat.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "kernel/ofd_lock.h"

namespace tbw {
namespace {

struct Holder {
  int fd;
  dev_t dev;
  ino_t ino;
};

std::mutex g_lock;
std::vector<Holder> g_holders;

bool Open(const Holder &h) {
  struct stat st;
  return fstat(h.fd, &st) == 0 && st.st_dev == h.dev && st.st_ino == h.ino;
}

// Under g_lock: whether another descriptor than `fd` holds a lock on the file.
bool HeldByOther(int fd, const struct stat &st) {
  g_holders.erase(
      std::remove_if(g_holders.begin(), g_holders.end(), [](const Holder &h) { return !Open(h); }),
      g_holders.end());
  return std::any_of(g_holders.begin(), g_holders.end(), [&](const Holder &h) {
    return h.fd != fd && h.dev == st.st_dev && h.ino == st.st_ino;
  });
}

}  // namespace

int LockSharedNotingFirst(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  std::lock_guard<std::mutex> guard(g_lock);
  const bool first = !HeldByOther(fd, st);
  g_holders.push_back(Holder{fd, st.st_dev, st.st_ino});
  return first ? 1 : 0;
}

bool LockedByAnyone(int fd) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  return HeldByOther(fd, st);
}

}  // namespace tbw
