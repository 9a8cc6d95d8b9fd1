#include "dialogs/print_layout.h"

int nPrintLayout = LAYOUT_DEFAULT;

static const char szPrinterFile[] = "printer.dta";

static HFILE OpenPrinterFile() { return _lopen(szPrinterFile, OF_READWRITE | OF_SHARE_DENY_WRITE); }

// The layout's 4 bytes, little-endian whatever the machine.
static void WriteLayout(HFILE hf) {
  BYTE bytes[4];
  for (int i = 0; i < 4; i++)
    bytes[i] = static_cast<BYTE>(static_cast<DWORD>(nPrintLayout) >> (8 * i));
  _lwrite(hf, reinterpret_cast<LPCSTR>(bytes), sizeof bytes);
}

void LoadPrintLayout() {
  nPrintLayout = LAYOUT_DEFAULT;
  HFILE hf = OpenPrinterFile();
  if (hf == HFILE_ERROR) {
    hf = _lcreat(szPrinterFile, 0);
    if (hf == HFILE_ERROR) return;
    WriteLayout(hf);
  }
  _llseek(hf, 0, 0);
  BYTE bytes[4] = {0, 0, 0, 0};
  UINT got = _lread(hf, bytes, sizeof bytes);
  if (got == static_cast<UINT>(HFILE_ERROR)) got = 0;
  DWORD value = 0;
  for (UINT i = 0; i < got && i < 4; i++) value |= static_cast<DWORD>(bytes[i]) << (8 * i);
  nPrintLayout = static_cast<int>(value);
  _lclose(hf);
}

void SavePrintLayout() {
  HFILE hf = OpenPrinterFile();
  if (hf == HFILE_ERROR) hf = _lcreat(szPrinterFile, 0);
  if (hf == HFILE_ERROR) return;
  _llseek(hf, 0, 0);
  WriteLayout(hf);
  _lclose(hf);
}
