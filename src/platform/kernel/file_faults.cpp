#include "kernel/file_faults.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "tbw/kernel.h"

namespace tbw {
namespace {

std::atomic<int> gChanges{0};
std::atomic<int> gFaultAt{0};
std::atomic<FileFault> gFault{FileFault::kNone};
std::atomic<DWORD> gError{0};
std::atomic<int> gFlushDelayMs{0};

}  // namespace

void InjectFileFault(int nth, FileFault fault, DWORD error) {
  gFaultAt.store(nth > 0 ? nth : 0);
  gFault.store(nth > 0 ? fault : FileFault::kNone);
  gError.store(error);
  gChanges.store(0);
}

int FileChangesSeen() { return gChanges.load(); }

void SlowFileFlushes(int ms) { gFlushDelayMs.store(ms > 0 ? ms : 0); }

void WaitForSlowFlush() {
  if (const int ms = gFlushDelayMs.load(); ms > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

FileFault NextFileChange() {
  const int n = ++gChanges;
  const FileFault fault = gFault.load();
  const int at = gFaultAt.load();
  if (fault == FileFault::kNone || n < at || (fault == FileFault::kAbort && n != at))
    return FileFault::kNone;
  if (fault == FileFault::kFail) SetLastError(gError.load());
  return fault;
}

DWORD InjectedError() { return gError.load(); }

void AbortForFault() { _exit(kFaultExitStatus); }

}  // namespace tbw
