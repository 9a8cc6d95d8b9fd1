// Mutexes. A named one is a lock file in the user's private folder: it exists while some
// process holds a shared lock on it, and a creator that finds others holding it learns that
// it already existed. Only the existence and the creator's initial ownership are modelled:
// the program never waits on a mutex.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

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

// A named mutex that cannot be had: the caller cannot know whether another copy runs, so
// the reason is told on stderr, as the layer tells it for the missing display.
HANDLE NoMutex(const tbw::PrivateFolder *folder, const std::string &file) {
  const int error = errno;
  std::fprintf(stderr, "tintabel3: no named mutex %s/%s: %s\n", folder->path.c_str(), file.c_str(),
               std::strerror(error));
  tbw::SetLastErrorFromErrno(error);
  return nullptr;
}

}  // namespace

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName) {
  auto mutex = std::make_shared<MutexObject>();
  bool existed = false;
  if (lpName != nullptr && lpName[0] != '\0') {
    const tbw::PrivateFolder *folder = tbw::PrivateDirectory();
    if (folder == nullptr) {
      SetLastError(ERROR_ACCESS_DENIED);  // the folder's own failure has been told
      return nullptr;
    }
    const std::string file = "mutex-" + tbw::FileNameFor(lpName);
    const int fd =
        openat(folder->fd, file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return NoMutex(folder, file);
    mutex->fd = fd;
    const int first = tbw::LockSharedNotingFirst(fd);
    if (first < 0) return NoMutex(folder, file);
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
