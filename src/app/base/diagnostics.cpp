#include "app/base/diagnostics.h"

#include <cstdarg>
#include <cstdio>

#include "app/base/globals.h"

// A developer who wants the log builds with TB_LOG defined; nothing else turns it on.
#ifdef TB_LOG
int bLogEnabled = 1;
#else
int bLogEnabled = 0;
#endif

static char szResString[2][512];

const char *LoadResString(UINT id, int slot) {
  char *text = szResString[slot ? 1 : 0];
  text[0] = '\0';
  LoadStringA(hInst, id, text, 511);
  return text;
}

void AssertFailed(const char *expr, const char *unit, unsigned line) {
  char text[80];
  // snprintf cuts a text that would not fit instead of writing past the buffer.
  snprintf(text, sizeof text, "at line %u in file %s: \"%s\": OK to continue.", line, unit, expr);
  MessageBeep(0);
  if (MessageBoxA(hwndMain, text, "ASSERTION FAILURE", MB_TASKMODAL | MB_ICONERROR | MB_OKCANCEL) !=
          IDOK &&
      hwndMain) {
    DestroyWindow(hwndMain);
  }
}

int WriteLogLine(const char *format, ...) {
  char prefix[20];
  snprintf(prefix, sizeof prefix, "%i:  ", (int)(LONG)timeGetTime() / 100);
  if (!bLogEnabled) return 1;
  FILE *log = fopen("log.txt", "a+");
  if (!log) return 0;
  fputs(prefix, log);
  va_list args;
  va_start(args, format);
  vfprintf(log, format, args);
  va_end(args);
  fputs("\n", log);
  fclose(log);
  return 1;
}
