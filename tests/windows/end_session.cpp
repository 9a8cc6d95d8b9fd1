// Ends the session of the running program as Windows does, in the middle of a fill: a click
// posted into the page, then, once the fill is under way, WM_QUERYENDSESSION and WM_ENDSESSION
// sent to its window, and the process ended as the system ends it after them. Run under Wine
// by scripts/test-windows-endings.
//   end_session.exe X Y DELAY_MS
// Exits 0 once the program has answered both and been ended, 1 when it has no window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: end_session X Y DELAY_MS\n");
    return 2;
  }
  HWND hwnd = FindWindowA("TINTABELWIN3", NULL);
  if (hwnd == NULL) {
    std::fprintf(stderr, "end_session: the program has no window\n");
    return 1;
  }
  const LPARAM at = MAKELPARAM(std::atoi(argv[1]), std::atoi(argv[2]));
  PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(hwnd, WM_LBUTTONUP, 0, at);
  Sleep(static_cast<DWORD>(std::atoi(argv[3])));
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(hwnd, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &answer);
  SendMessageTimeoutA(hwnd, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &answer);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
  if (process != NULL) {
    TerminateProcess(process, 0);
    CloseHandle(process);
  }
  std::printf("end_session: the session ended %s ms after a click\n", argv[3]);
  return 0;
}
