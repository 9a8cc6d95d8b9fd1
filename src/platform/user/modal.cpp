#include "user/modal.h"

#include "user/queue.h"
#include "user/window.h"

namespace tbw::user {

ModalEnd RunModalLoop(HWND window, const std::function<bool()> &done,
                      const std::function<bool(const MSG &)> &ownKeys, int *quitCode) {
  while (!done()) {
    MSG m;
    RetrieveMessage(&m, nullptr, 0, 0, true, true);
    if (m.message == WM_QUIT) {
      *quitCode = static_cast<int>(m.wParam);
      return ModalEnd::kQuit;
    }
    if (!FromHandle(window)) return ModalEnd::kGone;
    if (ownKeys(m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return ModalEnd::kDone;
}

}  // namespace tbw::user
