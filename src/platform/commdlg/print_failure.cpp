#include "commdlg/print_failure.h"

#include "user/state.h"
#include "user/window.h"

namespace tbw::commdlg {

void ShowPrintFailure(HWND owner, const std::string &reason) {
  user::Window *top = user::TopLevelOf(user::FromHandle(owner));
  std::string caption = top && !top->text.empty() ? top->text : "Print";
  std::string text = std::string(kCouldNotPrint) + "\n\n" + reason;
  MessageBoxA(top ? top->hwnd : nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace tbw::commdlg
