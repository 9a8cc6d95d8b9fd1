// GetStdHandle: the standard error the process was started with, as a file handle that the
// file calls write to. A process started without one (as a Windows program started from the
// desktop) gets null.
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "kernel/handles.h"
#include "tbw/kernel.h"

HANDLE WINAPI GetStdHandle(DWORD nStdHandle) {
  if (nStdHandle != STD_ERROR_HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  // One handle for the process's life, as on Windows; its own descriptor, so that closing
  // the handle leaves the process's stderr open.
  static const HANDLE hError = [] {
    const int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    return fd < 0 ? nullptr : tbw::AddHandle(std::make_shared<tbw::FileObject>(fd));
  }();
  return hError;
}
