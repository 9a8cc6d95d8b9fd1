#include "kernel/ofd_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace tbw {
namespace {

int SetLock(int fd, short type, bool wait) {
  struct flock lk = {};
  lk.l_type = type;
  lk.l_whence = SEEK_SET;
  lk.l_start = 0;
  lk.l_len = 0;  // the whole file
  int rc;
  do rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lk);
  while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

int LockSharedNotingFirst(int fd) {
  if (SetLock(fd, F_WRLCK, false) == 0) {
    // Turning an exclusive lock of this kind into a shared one is atomic: no one can slip in.
    return SetLock(fd, F_RDLCK, false) == 0 ? 1 : -1;
  }
  if (errno != EAGAIN && errno != EACCES) return -1;
  return SetLock(fd, F_RDLCK, true) == 0 ? 0 : -1;
}

bool LockedByAnyone(int fd) {
  struct flock lk = {};
  lk.l_type = F_WRLCK;
  lk.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
}

}  // namespace tbw
