// The records of the window command service (see remote_window.cpp).
#pragma once
#include <cstdint>
#include <string>

#include "core/contracts.h"

namespace tbw {

constexpr uint32_t kRemoteMagic = 0x57524254;  // "TBRW"
constexpr uint32_t kRemoteVersion = 1;

struct RemoteRequest {
  uint32_t magic = kRemoteMagic;
  uint32_t version = kRemoteVersion;
  uint64_t hwnd = 0;
  int32_t command = 0;
  uint32_t id = 0;
  int64_t arg = 0;
};
static_assert(sizeof(RemoteRequest) == 32);

struct RemoteReply {
  uint32_t magic = kRemoteMagic;
  uint32_t id = 0;
  int64_t result = 0;
};
static_assert(sizeof(RemoteReply) == 16);

// The wake asks only this: is the window minimised, which of its boxes or dialogs was active
// last, restore it (SW_RESTORE), raise it (or that box), and enable it. Hiding, minimising or
// disabling a window is never done for another process.
constexpr int64_t kWakeShowCommand = 9;  // SW_RESTORE

inline bool WakeCommand(int32_t command, int64_t arg) {
  switch (command) {
    case kRemoteIsIconic:
    case kRemoteSetForeground:
      return true;
    case kRemoteLastActivePopup:
      return arg == 0;
    case kRemoteShowWindow:
      return arg == kWakeShowCommand;
    case kRemoteEnable:
      return arg == 1;
    default:
      return false;
  }
}

// A request this process may act on: our record, a wake command, a window of ours.
inline bool ValidRemoteRequest(const RemoteRequest &r, uint32_t ourPid) {
  using Layout = WindowHandleLayout;
  return r.magic == kRemoteMagic && r.version == kRemoteVersion && WakeCommand(r.command, r.arg) &&
         Layout::Pid(r.hwnd) == ourPid && Layout::Seq(r.hwnd) != 0 &&
         Layout::Make(ourPid, Layout::Seq(r.hwnd)) == r.hwnd;  // nothing above the handle's bits
}

inline std::string RemoteSocketName(uint32_t pid) { return "w" + std::to_string(pid) + ".sock"; }

}  // namespace tbw
