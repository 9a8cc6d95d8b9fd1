// Mutexes. A named one is a lock file in the user's private folder: it exists while some
// process holds a shared lock on it, and a creator that finds others holding it learns that
// it already existed. Only the existence and the creator's initial ownership are modelled:
// the program never waits on a mutex.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "kernel/errors.h"
#include "kernel/handles.h"
#include "kernel/ofd_lock.h"
#include "kernel/private_dir.h"
#include "tbw/kernel.h"

namespace {

struct MutexObject : tbw::KernelObject {
  int fd = -1;
  std::atomic<bool> owned{false};
  ~MutexObject() override {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
  auto mutex = std::make_shared<MutexObject>();
  bool existed = false;
  if (lpName != nullptr && lpName[0] != '\0') {
    const tbw::PrivateFolder *folder = tbw::PrivateDirectory();
    if (folder == nullptr) {
      SetLastError(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    const std::string file = "mutex-" + tbw::FileNameFor(lpName);
    const int fd =
        openat(folder->fd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      tbw::SetLastErrorFromErrno(errno);
      return nullptr;
    }
    mutex->fd = fd;
    const int first = tbw::LockSharedNotingFirst(fd);
    if (first < 0) {
      tbw::SetLastErrorFromErrno(errno);
      return nullptr;
    }
    existed = first == 0;
  }
  // Opening an existing mutex does not make the caller its owner.
  mutex->owned = bInitialOwner && !existed;
  HANDLE h = tbw::AddHandle(std::move(mutex));
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL WINAPI ReleaseMutex(HANDLE hMutex) {
  auto mutex = tbw::FindHandleAs<MutexObject>(hMutex);
  if (mutex == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!mutex->owned.exchange(false)) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
