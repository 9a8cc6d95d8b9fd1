// Modal dialogs from templates in memory (DialogBoxIndirectParamA).
#pragma once
#include "winapi.h"

namespace tbw::user {

inline constexpr const char *kDialogClass = "#32770";
WNDPROC DialogWindowProc();
// Handles what the dialog manager does with a message for a dialog or its controls
// (Enter, Esc, mnemonics, Tab). True when the message was used.
bool DialogMessage(HWND dialog, const MSG &m);

}  // namespace tbw::user
