// Modal dialogs from templates in memory: layout, the dialog procedure's messages, keys,
// nesting, radio buttons and static text.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "common/test_window.h"
#include "recorder.h"

namespace {

// Writes a DLGTEMPLATE with its items (no menu, standard class, no title, no font).
class TemplateBuilder {
 public:
  TemplateBuilder(DWORD style, short cx, short cy) {
    Dword(style);
    Dword(0);
    countAt_ = bytes_.size();
    Word(0);
    Word(0), Word(0), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(0), Word(0), Word(0);
  }
  TemplateBuilder &Item(short x, short y, short cx, short cy, WORD id, DWORD style, const char *cls,
                        const char *text) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    Dword(style | WS_CHILD);
    Dword(0);
    Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(id);
    Str(cls);
    Str(text);
    Word(0);
    WORD n;
    std::memcpy(&n, &bytes_[countAt_], 2);
    ++n;
    std::memcpy(&bytes_[countAt_], &n, 2);
    return *this;
  }
  LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(bytes_.data()); }

 private:
  void Word(WORD w) {
    bytes_.push_back(w & 0xFF);
    bytes_.push_back(w >> 8);
  }
  void Dword(DWORD d) {
    Word(d & 0xFFFF);
    Word(d >> 16);
  }
  void Str(const char *s) {
    for (; *s; ++s) Word(static_cast<unsigned char>(*s));
    Word(0);
  }
  std::vector<uint8_t> bytes_;
  size_t countAt_ = 0;
};

struct DlgSeen {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<DlgSeen> g_seen;
std::atomic<INT_PTR> g_result{-99};
HWND g_dialog = nullptr;

INT_PTR CALLBACK InfoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  g_seen.push_back({msg, wp, lp});
  switch (msg) {
    case WM_INITDIALOG:
      g_dialog = hwnd;
      return TRUE;
    case WM_COMMAND:
      if (wp == IDOK || wp == IDCANCEL) {
        EndDialog(hwnd, static_cast<INT_PTR>(wp) + 100);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

TemplateBuilder InfoTemplate() {
  TemplateBuilder t(WS_POPUP, 180, 180);
  t.Item(39, 124, 104, 23, 1, WS_VISIBLE | BS_OWNERDRAW, "BUTTON", "&Done")
      .Item(39, 35, 104, 23, 110, WS_VISIBLE | BS_OWNERDRAW, "BUTTON", "&About");
  return t;
}

TEST(Dialog, LayoutInitAndEnterEndIt) {
  Fresh();
  g_seen.clear();
  HWND main = MakeTop();
  tbh::Pump();
  tbh::PressKey(VK_RETURN);
  TemplateBuilder t = InfoTemplate();
  INT_PTR r = DialogBoxIndirectParamA(nullptr, t.Get(), main, InfoProc, 77);
  EXPECT_EQ(r, IDOK + 100);
  ASSERT_FALSE(g_seen.empty());
  // WM_INITDIALOG with the initialisation value, before anything is drawn.
  auto init = std::find_if(g_seen.begin(), g_seen.end(),
                           [](const DlgSeen &s) { return s.msg == WM_INITDIALOG; });
  ASSERT_NE(init, g_seen.end());
  EXPECT_EQ(init->lp, 77);
  auto firstDraw = std::find_if(g_seen.begin(), g_seen.end(),
                                [](const DlgSeen &s) { return s.msg == WM_DRAWITEM; });
  EXPECT_LT(init - g_seen.begin(), firstDraw - g_seen.begin());
  // Enter came as WM_COMMAND with the bare id.
  bool sawOk = false;
  for (const DlgSeen &s : g_seen)
    if (s.msg == WM_COMMAND) {
      EXPECT_EQ(s.wp, static_cast<WPARAM>(IDOK));
      sawOk = true;
    }
  EXPECT_TRUE(sawOk);
  EXPECT_FALSE(IsWindow(g_dialog)) << "gone when DialogBox returns";
  EXPECT_TRUE(IsWindowEnabled(main));
}

// The whole modal run on the program thread, to look at the dialog while it is open.
std::atomic<int> g_step{0};
HWND g_main = nullptr, g_outer = nullptr;
RECT g_dialogRect, g_doneRect;
bool g_mainEnabledInside = true;

INT_PTR CALLBACK OuterProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      g_outer = hwnd;
      GetWindowRect(hwnd, &g_dialogRect);
      GetWindowRect(GetDlgItem(hwnd, 1), &g_doneRect);
      g_mainEnabledInside = IsWindowEnabled(g_main);
      return TRUE;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = CreateSolidBrush(RGB(0, 0, 200));
      RECT r{0, 0, 360, 360};
      FillRect(reinterpret_cast<HDC>(wp), &r, br);
      DeleteObject(br);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
      SetBkMode(reinterpret_cast<HDC>(wp), TRANSPARENT);
      SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_DRAWITEM: {
      auto *d = reinterpret_cast<const DRAWITEMSTRUCT *>(lp);
      HBRUSH br = CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 255, 0));
      FillRect(d->hDC, &d->rcItem, br);
      DeleteObject(br);
      return TRUE;
    }
    case WM_COMMAND:
      if (wp == 110) {  // a nested dialog with this one as parent
        TemplateBuilder t(WS_POPUP, 50, 50);
        t.Item(0, 0, 20, 10, 1, WS_VISIBLE | BS_OWNERDRAW, "BUTTON", "&OK");
        g_step = 2;
        DialogBoxIndirectParamA(nullptr, t.Get(), hwnd, InfoProc, 0);
        g_step = 3;
        return TRUE;
      }
      if (wp == IDOK || wp == IDCANCEL) {
        EndDialog(hwnd, static_cast<INT_PTR>(wp));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN && wp == 'D') {
    TemplateBuilder t(WS_POPUP | DS_CENTER, 180, 180);
    t.Item(39, 124, 104, 23, 1, WS_VISIBLE | BS_OWNERDRAW, "BUTTON", "&Done")
        .Item(39, 35, 104, 23, 110, WS_VISIBLE | BS_OWNERDRAW, "BUTTON", "&About")
        .Item(0, 60, 180, 9, 2501, WS_VISIBLE | SS_CENTER, "STATIC", "Hello");
    g_step = 1;
    g_result = DialogBoxIndirectParamA(nullptr, t.Get(), hwnd, OuterProc, 0);
    g_step = 4;
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

int OwnerProgram() {
  RegisterTestClass("DlgOwner", OwnerProc);
  g_main = MakeTestPopup("DlgOwner");
  ShowWindow(g_main, SW_SHOWNORMAL);
  RunMessageLoop();
  return 0;
}

TEST(Dialog, ModalNestedAndDrawnFromItsProcedure) {
  tbh::Reset();
  g_step = 0;
  g_result = -99;
  tbh::StartProgramWith(OwnerProgram);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::PressKey('D');
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(g_step.load(), 1);
  // 180 x 180 dialog units with base units 8 x 16: 360 x 360 pixels, centred.
  EXPECT_EQ(g_dialogRect.left, 220);
  EXPECT_EQ(g_dialogRect.top, 120);
  EXPECT_EQ(g_dialogRect.right - g_dialogRect.left, 360);
  EXPECT_EQ(g_dialogRect.bottom - g_dialogRect.top, 360);
  EXPECT_EQ(g_doneRect.left - g_dialogRect.left, 78);
  EXPECT_EQ(g_doneRect.top - g_dialogRect.top, 248);
  EXPECT_EQ(g_doneRect.right - g_doneRect.left, 208);
  EXPECT_EQ(g_doneRect.bottom - g_doneRect.top, 46);
  EXPECT_FALSE(g_mainEnabledInside);
  EXPECT_EQ(tbh::Pixel(225, 125), 0x0000C8u) << "background from WM_ERASEBKGND";
  EXPECT_EQ(tbh::Pixel(300, 370), 0x00FF00u) << "Done drawn by WM_DRAWITEM";
  // The static's text shows white on the background, which shows through.
  bool white = false, blue = false;
  for (int x = 220; x < 580; ++x) {
    uint32_t p = tbh::Pixel(x, 126 + 124);
    white |= p == 0xFFFFFF;
    blue |= p == 0x0000C8;
  }
  EXPECT_TRUE(white && blue);

  tbh::TypeChar('a');  // the mnemonic of "&About" clicks it
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(g_step.load(), 2);
  EXPECT_FALSE(IsWindowEnabled(g_outer)) << "the outer dialog is the inner one's owner";
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(g_step.load(), 3);
  EXPECT_TRUE(IsWindowEnabled(g_outer));
  EXPECT_EQ(GetActiveWindow(), g_outer);

  tbh::MouseDown(300, 390);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(tbh::Pixel(300, 370), 0xFF0000u) << "pressed while held";
  tbh::MouseUp(300, 390);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(g_step.load(), 4);
  EXPECT_EQ(g_result.load(), IDOK);
  EXPECT_TRUE(IsWindowEnabled(g_main));
  EXPECT_EQ(GetFocus(), g_main);
  PostMessageA(g_main, WM_CLOSE, 0, 0);
  EXPECT_EQ(tbh::JoinProgram(), 0);
}

INT_PTR CALLBACK RadioProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_INITDIALOG) {
    CheckRadioButton(hwnd, 112, 114, 114);
    g_dialog = hwnd;
    return TRUE;
  }
  if (msg == WM_COMMAND && wp >= 112 && wp <= 114) {
    CheckRadioButton(hwnd, 112, 114, static_cast<int>(wp));
    return TRUE;
  }
  if (msg == WM_COMMAND && wp == IDOK) {
    INT_PTR chosen = 0;
    for (int id = 112; id <= 114; ++id)
      if (SendDlgItemMessageA(hwnd, id, BM_GETCHECK, 0, 0) == BST_CHECKED) chosen = id;
    EndDialog(hwnd, chosen);
    return TRUE;
  }
  return FALSE;
}

TEST(Dialog, RadioButtonsCheckOneOfTheGroup) {
  Fresh();
  HWND main = MakeTop();
  tbh::Pump();
  TemplateBuilder t(WS_POPUP | DS_CENTER, 180, 180);
  for (int i = 0; i < 3; ++i)
    t.Item(39, static_cast<short>(53 + 17 * i), 105, 12, static_cast<WORD>(112 + i),
           WS_VISIBLE | BS_RADIOBUTTON, "BUTTON", "");
  t.Item(64, 150, 48, 23, 1, WS_VISIBLE | BS_OWNERDRAW, "BUTTON", "&OK");
  // A click on the first radio button (its place: dialog at (220, 120), button (78, 106)).
  tbh::Click(220 + 85, 120 + 106 + 12);
  tbh::PressKey(VK_RETURN);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), main, RadioProc, 0), 112);

  tbh::PressKey(VK_RETURN);
  EXPECT_EQ(DialogBoxIndirectParamA(nullptr, t.Get(), main, RadioProc, 0), 114)
      << "as checked at WM_INITDIALOG";
  EXPECT_EQ(IsDlgButtonChecked(g_dialog, 114), 0u) << "the dialog is gone";
}

}  // namespace
