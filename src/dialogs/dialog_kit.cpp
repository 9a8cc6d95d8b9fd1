#include "dialogs/dialog_kit.h"

#include "app/base/diagnostics.h"
#include "app/base/globals.h"
#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_ids.h"

#define TB_BUTTON TBW("BUTTON")
#define TB_STATIC TBW("STATIC")
#define OWNERDRAW_BUTTON (WS_VISIBLE | BS_OWNERDRAW)
#define CENTRED_LINE (WS_VISIBLE | SS_CENTER)

const DIALOGDEF DialogDefs[DIALOG_COUNT] = {
    {WS_POPUP, 0, 0, 0, 180, 180, TBW(""), TBW(""), TBW(""), 0, TBW("")},  // Info
    {WS_POPUP, 0, 0, 0, 180, 180, TBW(""), TBW(""), TBW(""), 0, TBW("")},  // Printing options
    {WS_POPUP, 0, 0, 0, 180, 180, TBW(""), TBW(""), TBW(""), 0, TBW("")},  // About
    {WS_POPUP, 0, 0, 0, 400, 300, TBW(""), TBW(""), TBW(""), 0, TBW("")},  // Ending screen
};

static const DIALOGITEMDEF InfoItems[] = {
    {39, 124, 104, 23, IDOK, OWNERDRAW_BUTTON, TB_BUTTON, TBW("&Done"), 0, {}},
    {39, 35, 104, 23, IDC_ABOUT, OWNERDRAW_BUTTON, TB_BUTTON, TBW("&About"), 0, {}},
    {39,
     68,
     104,
     23,
     IDC_PRINTOPTIONS,
     OWNERDRAW_BUTTON,
     TB_BUTTON,
     TBW("&Printing Options"),
     0,
     {}},
    {},
};

static const DIALOGITEMDEF PrintOptionsItems[] = {
    {39, 53, 105, 12, IDC_LAYOUT_DEFAULT, WS_VISIBLE | BS_RADIOBUTTON, TB_BUTTON, TBW(""), 0, {}},
    {39,
     70,
     105,
     12,
     IDC_LAYOUT_ALTERNATE1,
     WS_VISIBLE | BS_RADIOBUTTON,
     TB_BUTTON,
     TBW(""),
     0,
     {}},
    {39,
     87,
     105,
     12,
     IDC_LAYOUT_ALTERNATE2,
     WS_VISIBLE | BS_RADIOBUTTON,
     TB_BUTTON,
     TBW(""),
     0,
     {}},
    {64, 150, 48, 23, IDOK, OWNERDRAW_BUTTON, TB_BUTTON, TBW("&OK"), 0, {}},
    {},
};

// One line each, centred across the dialog.
static const DIALOGITEMDEF AboutItems[] = {
    {82, 22, 16, 16, IDC_ABOUT_ICON, WS_VISIBLE | SS_ICON, TB_STATIC, TBW("TintabelIcon"), 0, {}},
    {0, 48, 180, 9, IDC_ABOUT_TITLE, CENTRED_LINE, TB_STATIC, TBW("Tintabel 3: Animals"), 0, {}},
    {0, 58, 180, 9, IDC_ABOUT_VERSION, CENTRED_LINE, TB_STATIC, TBW("Version 4.22"), 0, {}},
    {0,
     80,
     180,
     9,
     IDC_ABOUT_ART,
     CENTRED_LINE,
     TB_STATIC,
     TBW("Pictures, sounds and music made for this program"),
     0,
     {}},
    {0,
     89,
     180,
     9,
     IDC_ABOUT_HOWTO1,
     CENTRED_LINE,
     TB_STATIC,
     TBW("Pick a colour, then click in the picture"),
     0,
     {}},
    {0,
     97,
     180,
     9,
     IDC_ABOUT_HOWTO2,
     CENTRED_LINE,
     TB_STATIC,
     TBW("Up and Down turn the pages"),
     0,
     {}},
    {0,
     111,
     180,
     9,
     IDC_ABOUT_SAVED,
     CENTRED_LINE,
     TB_STATIC,
     TBW("Every page keeps its colours for next time"),
     0,
     {}},
    {0,
     67,
     180,
     9,
     IDC_ABOUT_FORKIDS,
     CENTRED_LINE,
     TB_STATIC,
     TBW("A colouring book for young children"),
     0,
     {}},
    {0,
     125,
     180,
     9,
     IDC_ABOUT_MAKERS,
     CENTRED_LINE,
     TB_STATIC,
     TBW("\xA9 2026 The Tintabel 3 developers"),
     0,
     {}},
    {64, 150, 48, 23, IDOK, OWNERDRAW_BUTTON, TB_BUTTON, TBW("&OK"), 0, {}},
    {},
};

static const DIALOGITEMDEF EndingItems[] = {
    {177, 272, 48, 23, IDOK, OWNERDRAW_BUTTON, TB_BUTTON, TBW("&OK"), 0, {}},
    {},
};

const DIALOGITEMDEF *DialogItemTables[DIALOG_COUNT] = {NULL, NULL, NULL, NULL};

void InitDialogTables() {
  DialogItemTables[DLG_INFO] = InfoItems;
  DialogItemTables[DLG_PRINTOPTIONS] = PrintOptionsItems;
  DialogItemTables[DLG_ABOUT] = AboutItems;
  DialogItemTables[DLG_ENDING] = EndingItems;
}

// Little-endian writers over the template block; each returns the position after it.
static BYTE *PutWord(BYTE *p, WORD w) {
  p[0] = static_cast<BYTE>(w);
  p[1] = static_cast<BYTE>(w >> 8);
  return p + 2;
}

static BYTE *PutDword(BYTE *p, DWORD d) {
  p = PutWord(p, LOWORD(d));
  return PutWord(p, HIWORD(d));
}

static BYTE *PutString(BYTE *p, LPCWSTR s) {
  do {
    p = PutWord(p, static_cast<WORD>(*s));
  } while (*s++);
  return p;
}

static size_t StringBytes(LPCWSTR s) {
  size_t n = 1;
  while (*s++) n++;
  return 2 * n;
}

// The bytes an item takes: 18 fixed, its two strings and the creation-data size.
static size_t ItemBytes(const DIALOGITEMDEF &item) {
  return 18 + StringBytes(item.pszClass) + StringBytes(item.pszText) + 2;
}

DLGTEMPLATE *BuildDialogTemplate(int index) {
  LONG base = GetDialogBaseUnits();
  int bx = LOWORD(base), by = HIWORD(base);
  BYTE *block = static_cast<BYTE *>(GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, DIALOG_TEMPLATE_BYTES));
  if (!block) return NULL;
  BYTE *end = block + DIALOG_TEMPLATE_BYTES;

  const DIALOGDEF &def = DialogDefs[index];
  BYTE *p = PutDword(block, def.style);
  p += 4;  // extended style 0
  BYTE *pCount = p;
  WORD nItems = 0;
  p = PutWord(p, 0);
  p = PutWord(p, static_cast<WORD>(def.x));
  p = PutWord(p, static_cast<WORD>(def.y));
  p = PutWord(p, static_cast<WORD>(def.cx * 8 / bx));
  p = PutWord(p, static_cast<WORD>(def.cy * 16 / by));
  p = PutString(p, def.pszMenu);
  p = PutString(p, def.pszClass);
  p = PutString(p, def.pszTitle);
  if (def.style & DS_SETFONT) {
    p = PutWord(p, def.nPointSize);
    p = PutString(p, def.pszFace);
  }

  const DIALOGITEMDEF *items = DialogItemTables[index];
  for (int i = 0; items && items[i].pszClass; i++) {
    const DIALOGITEMDEF &item = items[i];
    p = block + ((p - block + 3) & ~3);
    if (static_cast<size_t>(end - p) < ItemBytes(item)) break;  // the tables all fit
    p = PutDword(p, item.style | WS_CHILD);
    p += 4;  // extended style 0
    p = PutWord(p, static_cast<WORD>(item.x * 8 / bx));
    p = PutWord(p, static_cast<WORD>(item.y * 16 / by));
    p = PutWord(p, static_cast<WORD>(item.cx * 8 / bx));
    p = PutWord(p, static_cast<WORD>(item.cy * 16 / by));
    p = PutWord(p, static_cast<WORD>(item.id));
    p = PutString(p, item.pszClass);
    p = PutString(p, item.pszText);
    p = PutWord(p, 0);  // no creation data
    PutWord(pCount, ++nItems);
  }
  return reinterpret_cast<DLGTEMPLATE *>(block);
}

int RunDialog(HWND hwndParent, int index, DLGPROC lpDialogProc, LPARAM lInitParam) {
  DLGTEMPLATE *lpTemplate = BuildDialogTemplate(index);
  if (!lpTemplate) {
    MessageBoxA(hwndParent, "Insufficient memory.", LoadResString(5, 0), MB_OK);
    return 0;
  }
  INT_PTR nResult =
      DialogBoxIndirectParamA(hInst, lpTemplate, hwndParent, lpDialogProc, lInitParam);
  GlobalFree(lpTemplate);
  return static_cast<int>(nResult);
}

void PlaceDialog(HWND hDlg, int index) {
  const DIALOGDEF &def = DialogDefs[index];
  RECT rc;
  GetWindowRect(hDlg, &rc);
  MoveWindow(hDlg, rc.left, rc.top, 2 * def.cx, 2 * def.cy, FALSE);
  const DIALOGITEMDEF *items = DialogItemTables[index];
  for (int i = 0; items && items[i].pszClass; i++) {
    HWND hCtl = GetDlgItem(hDlg, static_cast<int>(items[i].id));
    if (hCtl)
      MoveWindow(hCtl, 2 * items[i].x, 2 * items[i].y, 2 * items[i].cx, 2 * items[i].cy, FALSE);
  }
}

void CentreDialog(HWND hDlg, int index) {
  RECT rc;
  GetWindowRect(hDlg, &rc);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  MoveWindow(hDlg, (800 - w) / 2, (600 - h) / 2, w, h, FALSE);
  if (index < 0) return;
  HFONT hFont = ArialBoldFonts.Font(FONT_10PT);
  const DIALOGITEMDEF *items = DialogItemTables[index];
  for (int i = 0; items && items[i].pszClass; i++)
    SendDlgItemMessageA(hDlg, static_cast<int>(items[i].id), WM_SETFONT,
                        reinterpret_cast<WPARAM>(hFont), FALSE);
}

HBRUSH TransparentCtlColor(HDC hdc) {
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 0));
  return hbrNull;
}
