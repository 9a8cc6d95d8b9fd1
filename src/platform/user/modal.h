// The loop that runs while a message box or a modal dialog is up.
#pragma once
#include <functional>

#include "winapi.h"

namespace tbw::user {

enum class ModalEnd {
  kDone,  // `done` said so
  kGone,  // the window was destroyed under the loop
  kQuit,  // WM_QUIT came: the caller posts it again once its window is gone
};

// Takes every message of the program's thread until `done` returns true (asked before each
// message). `ownKeys` sees each message first and returns true when the window used it (its
// Enter, Esc, Tab...); the rest is translated and dispatched as usual.
ModalEnd RunModalLoop(HWND window, const std::function<bool()> &done,
                      const std::function<bool(const MSG &)> &ownKeys, int *quitCode);

}  // namespace tbw::user
