// The window classes the layer provides.
#include "user/button.h"
#include "user/dialog.h"
#include "user/msgbox.h"
#include "user/state.h"
#include "user/static.h"

namespace tbw::user {

void EnsureSystemClasses() {
  if (HasClass("button")) return;
  RegisterSystemClass("button", ButtonWindowProc(), LoadCursorA(nullptr, IDC_ARROW), 0);
  RegisterSystemClass("static", StaticWindowProc(), LoadCursorA(nullptr, IDC_ARROW), 0);
  RegisterSystemClass(kDialogClass, DialogWindowProc(), LoadCursorA(nullptr, IDC_ARROW), 0, 30);
  RegisterSystemClass(kMessageBoxClass, MessageBoxWindowProc(), LoadCursorA(nullptr, IDC_ARROW), 0);
}

}  // namespace tbw::user
