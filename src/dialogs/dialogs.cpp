#include "dialogs/dialogs.h"

#include "app/base/globals.h"
#include "app/base/named_bitmaps.h"
#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_ids.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/print_layout.h"

// The control colours, answered alike by the four dialogs: sets *pResult and returns true
// when the message is one of them.
static bool CommonMessage(UINT message, WPARAM wParam, INT_PTR *pResult) {
  switch (message) {
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      *pResult = reinterpret_cast<INT_PTR>(TransparentCtlColor(reinterpret_cast<HDC>(wParam)));
      return true;
  }
  return false;
}

static HDC EraseDC(WPARAM wParam) { return reinterpret_cast<HDC>(wParam); }

static const DRAWITEMSTRUCT *DrawItem(LPARAM lParam) {
  return reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
}

INT_PTR CALLBACK InfoDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result;
  if (CommonMessage(message, wParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      PlaceDialog(hDlg, DLG_INFO);
      CentreDialog(hDlg, DLG_INFO);
      bDialogUp = 1;
      return TRUE;
    case WM_ERASEBKGND:
      DrawNamedBitmap(EraseDC(wParam), "IntroBackGrd", 0, 0);
      return TRUE;
    case WM_DRAWITEM:
      switch (DrawItem(lParam)->CtlID) {
        case IDC_ABOUT:
          return DrawButtonBitmap(DrawItem(lParam), "AboutDown", "AboutUp");
        case IDC_PRINTOPTIONS:
          return DrawButtonBitmap(DrawItem(lParam), "PrintOptDown", "PrintOptUp");
        case IDOK:
          return DrawButtonBitmap(DrawItem(lParam), "DoneBtnDown", "DoneBtnUp");
      }
      return FALSE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
        case IDCANCEL:
          EndDialog(hDlg, static_cast<INT_PTR>(wParam));
          bDialogUp = 0;
          return TRUE;
        case IDC_ABOUT:
          RunDialog(hDlg, DLG_ABOUT, AboutDlgProc, 0);
          return TRUE;
        case IDC_PRINTOPTIONS:
          RunDialog(hDlg, DLG_PRINTOPTIONS, PrintOptionsDlgProc, 0);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

// The About box's icon at 32 pixels whatever the screen density, the size of its control
// (the system's icon size grows with the density). Destroyed with the box.
static HICON hicoAbout = NULL;

static void SetAboutIcon(HWND hDlg) {
  hicoAbout = static_cast<HICON>(
      LoadImageA(hInst, "TintabelIcon", IMAGE_ICON, ABOUT_ICON_PIXELS, ABOUT_ICON_PIXELS, 0));
  if (hicoAbout)
    SendDlgItemMessageA(hDlg, IDC_ABOUT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(hicoAbout), 0);
}

// The About box's fonts, by control.
static void SetAboutFont(HWND hDlg, int id, const FONT_SET &fonts, int slot) {
  SendDlgItemMessageA(hDlg, id, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.Font(slot)), FALSE);
}

INT_PTR CALLBACK AboutDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result;
  if (CommonMessage(message, wParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      SetAboutIcon(hDlg);
      PlaceDialog(hDlg, DLG_ABOUT);
      CentreDialog(hDlg, -1);
      SetAboutFont(hDlg, IDC_ABOUT_TITLE, ArialBoldFonts, FONT_10PT);
      SetAboutFont(hDlg, IDC_ABOUT_MAKERS, ArialBoldFonts, FONT_12PT);
      SetAboutFont(hDlg, IDC_ABOUT_VERSION, ArialFonts, FONT_8PT);
      SetAboutFont(hDlg, IDC_ABOUT_ART, ArialFonts, FONT_8PT);
      SetAboutFont(hDlg, IDC_ABOUT_SAVED, ArialFonts, FONT_8PT);
      SetAboutFont(hDlg, IDC_ABOUT_HOWTO1, ArialFonts, FONT_10PT);
      SetAboutFont(hDlg, IDC_ABOUT_HOWTO2, ArialFonts, FONT_10PT);
      SetAboutFont(hDlg, IDC_ABOUT_FORKIDS, ArialFonts, FONT_10PT);
      return TRUE;
    case WM_ERASEBKGND:
      DrawNamedBitmap(EraseDC(wParam), "IntroBackGrd", 0, 0);
      DrawNamedBitmap(EraseDC(wParam), "AboutTextFrame", 18, 20);
      return TRUE;
    case WM_DRAWITEM:
      return DrawButtonBitmap(DrawItem(lParam), "OKButtonDown", "OKButtonUp");
    case WM_DESTROY:
      if (hicoAbout) DestroyIcon(hicoAbout);
      hicoAbout = NULL;
      return FALSE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) {
        EndDialog(hDlg, static_cast<INT_PTR>(wParam));
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK PrintOptionsDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result;
  if (CommonMessage(message, wParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      PlaceDialog(hDlg, DLG_PRINTOPTIONS);
      CentreDialog(hDlg, DLG_PRINTOPTIONS);
      // A method from the file that is none of the three shows no choice.
      if (nPrintLayout >= LAYOUT_DEFAULT && nPrintLayout <= LAYOUT_ALTERNATE2)
        CheckRadioButton(hDlg, IDC_LAYOUT_DEFAULT, IDC_LAYOUT_ALTERNATE2,
                         IDC_LAYOUT_DEFAULT + nPrintLayout);
      return TRUE;
    case WM_ERASEBKGND:
      DrawNamedBitmap(EraseDC(wParam), "IntroBackGrd", 0, 0);
      DrawNamedBitmap(EraseDC(wParam), "AboutTextFrame", 18, 20);
      DrawNamedBitmap(EraseDC(wParam), "PrintOptions", 54, 82);
      return TRUE;
    case WM_DRAWITEM:
      if (DrawItem(lParam)->CtlID == IDOK)
        return DrawButtonBitmap(DrawItem(lParam), "OKButtonDown", "OKButtonUp");
      return FALSE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_LAYOUT_DEFAULT:
        case IDC_LAYOUT_ALTERNATE1:
        case IDC_LAYOUT_ALTERNATE2:
          // The choice counts only when OK is pressed.
          CheckRadioButton(hDlg, IDC_LAYOUT_DEFAULT, IDC_LAYOUT_ALTERNATE2,
                           static_cast<int>(wParam));
          return TRUE;
        case IDOK:
          for (int id = IDC_LAYOUT_DEFAULT; id <= IDC_LAYOUT_ALTERNATE2; id++) {
            if (SendDlgItemMessageA(hDlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED) {
              nPrintLayout = id - IDC_LAYOUT_DEFAULT;
              break;
            }
          }
          SavePrintLayout();
          EndDialog(hDlg, IDOK);
          return TRUE;
        case IDCANCEL:
          EndDialog(hDlg, IDCANCEL);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

INT_PTR CALLBACK EndingDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result;
  if (CommonMessage(message, wParam, &result)) return result;
  switch (message) {
    case WM_INITDIALOG:
      PlaceDialog(hDlg, DLG_ENDING);
      CentreDialog(hDlg, DLG_ENDING);
      bDialogUp = 1;
      return TRUE;
    case WM_ERASEBKGND:
      DrawNamedBitmap(EraseDC(wParam), "EndingScrn", 0, 0);
      return TRUE;
    case WM_DRAWITEM:
      return DrawButtonBitmap(DrawItem(lParam), "QuitBtnDnEnd", "QuitBtnUpEnd");
    case WM_COMMAND:
      // Only the Quit button and Enter end it; Esc does not.
      if (wParam == IDOK) {
        EndDialog(hDlg, IDOK);
        bDialogUp = 0;
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}
