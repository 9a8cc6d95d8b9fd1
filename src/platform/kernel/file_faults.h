// For tests: makes a chosen file change fail or end the process, as a full disk, a pulled
// stick or a crash would. A file change is a file created, written, cut, flushed, renamed,
// replaced or deleted.
#pragma once
#include "tbw/types.h"

namespace tbw {

enum class FileFault {
  kNone,
  kFail,   // this change and every later one fail with the chosen error, as on a full disk
           // (a write puts down half its bytes first)
  kAbort,  // the process ends there at once (a write puts down half its bytes first)
};

// The `nth` file change from now (1: the next one) meets `fault`; 0 disarms. The count of
// changes restarts.
void InjectFileFault(int nth, FileFault fault, DWORD error);
// How many file changes have been made since the last InjectFileFault.
int FileChangesSeen();
// Every flush to the disk from now on takes `ms` milliseconds more, as on a slow card, stick
// or network home; 0 makes them quick again.
void SlowFileFlushes(int ms);
// Called by every flush to the disk before it acts.
void WaitForSlowFlush();

// Called by every file change before it acts: what it is to meet. kAbort is left to the
// caller so that a write can put down its half first.
FileFault NextFileChange();
// The error a failing change sets.
DWORD InjectedError();
// Ends the process as a crash would: no clean-up of any kind.
[[noreturn]] void AbortForFault();
// The exit status of a process ended by AbortForFault.
constexpr int kFaultExitStatus = 86;

// For a change that acts all at once: true when it is to fail (the error is set); a change
// that is to abort does not return.
inline bool FileChangeRefused() {
  const FileFault fault = NextFileChange();
  if (fault == FileFault::kAbort) AbortForFault();
  return fault == FileFault::kFail;
}

}  // namespace tbw
