// The window classes the layer provides.
#include "user/button.h"
#include "user/msgbox.h"
#include "user/state.h"

namespace tbw::user {

void EnsureSystemClasses() {
  if (HasClass("button")) return;
  RegisterSystemClass("button", ButtonWindowProc(), LoadCursorA(nullptr, IDC_ARROW), 0);
  RegisterSystemClass(kMessageBoxClass, MessageBoxWindowProc(), LoadCursorA(nullptr, IDC_ARROW), 0);
}

}  // namespace tbw::user
