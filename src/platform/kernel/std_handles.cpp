// GetStdHandle: the standard error the process was started with, as a file handle that the
// file calls write to. A process started without one (as a Windows program started from the
// desktop) gets null.
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "kernel/handles.h"
#include "tbw/kernel.h"

namespace {
// Taken as the process starts, as Windows fixes a process's standard handles then: a
// descriptor 2 opened later by something else is not the standard error. A copy of its own,
// so that closing the handle leaves the process's stderr open.
const int gStartErrorFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
}  // namespace

HANDLE WINAPI GetStdHandle(DWORD nStdHandle) {
  if (nStdHandle != STD_ERROR_HANDLE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  // One handle for the process's life, as on Windows.
  static const HANDLE hError =
      gStartErrorFd < 0 ? nullptr
                        : tbw::AddHandle(std::make_shared<tbw::FileObject>(gStartErrorFd));
  return hError;
}
