// The four dialogs in the running program: opening, nesting, keys, the printing-method
// choice and what the screen shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_ids.h"
#include "dialogs/dialog_kit.h"
#include "common/byte_files.h"
#include "dialogs/print_layout.h"
#include "kernel/memory_faults.h"

namespace {

// The dialog that is up, with the keyboard in it.
HWND ActiveDialog() {
  HWND h = GetActiveWindow();
  if (h == hwndMain) return nullptr;
  for (HWND f = GetFocus(); f; f = GetParent(f))
    if (f == h) return h;
  return nullptr;
}

class DialogsTest : public AppTest {
 protected:
  void Step(std::function<void()> input) {
    input();
    ASSERT_TRUE(tbh::WaitIdle());
  }
  void Key(int vk) {
    Step([vk] { tbh::PressKey(vk); });
  }
  void Char(char c) {
    Step([c] { tbh::TypeChar(c); });
  }
  void ClickAt(int x, int y) {
    Step([x, y] { tbh::Click(x, y); });
  }
  // A click at (x, y) of the 360 x 360 dialogs, which stand at (220, 120).
  void ClickDialog(int x, int y) { ClickAt(220 + x, 120 + y); }
  // The radio button of a printing method.
  void ClickRadio(int layout) { ClickDialog(88, 118 + 34 * layout); }
  // Info's buttons on the screen: the dialog at (220, 120).
  void OpenInfo() {
    ASSERT_NO_FATAL_FAILURE(Char('i'));
    ASSERT_NE(0, bDialogUp);
  }
};

TEST_F(DialogsTest, InfoThenPrintingOptionsThenAboutByTheirLetters) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  HWND info = ActiveDialog();
  ASSERT_NE(nullptr, info);
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  HWND options = ActiveDialog();
  EXPECT_NE(info, options);
  EXPECT_NE(nullptr, GetDlgItem(options, IDC_LAYOUT_DEFAULT));
  ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
  EXPECT_EQ(info, ActiveDialog());
  ASSERT_NO_FATAL_FAILURE(Char('a'));
  HWND about = ActiveDialog();
  EXPECT_NE(info, about);
  EXPECT_NE(nullptr, GetDlgItem(about, IDC_ABOUT_TITLE));
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  EXPECT_EQ(info, ActiveDialog());
  ASSERT_NO_FATAL_FAILURE(Char('d'));
  EXPECT_EQ(0, bDialogUp);
  EXPECT_EQ(hwndMain, GetFocus());
}

RECT ScreenRectOf(HWND h) {
  RECT rc{};
  GetWindowRect(h, &rc);
  return rc;
}

// A picture composed of bitmaps the build drew, each at its place on an 800 x 600 screen.
struct Layer {
  const char *name;
  int x, y;
};

// Pixels of the screen inside `area` that differ from `layers` drawn in order, leaving out
// `covered` (the controls the layer draws itself).
int Mismatches(const std::vector<Layer> &layers, const apptest::Rect &area,
               const std::vector<apptest::Rect> &covered) {
  std::vector<uint32_t> expected(800 * 600, 0xFFFFFFFF);
  for (const Layer &l : layers) {
    const apptest::Bitmap art = apptest::LoadArt(l.name);
    EXPECT_GT(art.w, 0) << l.name;
    for (int y = 0; y < art.h; y++)
      for (int x = 0; x < art.w; x++) expected[(l.y + y) * 800 + l.x + x] = art.At(x, y);
  }
  const std::vector<uint32_t> frame = tbh::Frame();
  int bad = 0;
  for (int y = area.y; y < area.y + area.h; y++)
    for (int x = area.x; x < area.x + area.w; x++) {
      bool skip = false;
      for (const apptest::Rect &r : covered) skip = skip || r.Contains(x, y);
      if (!skip && frame[y * 800 + x] != expected[y * 800 + x]) bad++;
    }
  return bad;
}

TEST_F(DialogsTest, EachDialogShowsItsBitmapsAtItsPlace) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const apptest::Rect panel{220, 120, 360, 360};
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  RECT rc = ScreenRectOf(ActiveDialog());
  EXPECT_EQ((std::vector<LONG>{220, 120, 580, 480}),
            (std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}));
  EXPECT_EQ(0, Mismatches({{"IntroBackGrd", 220, 120},
                           {"AboutUp", 298, 190},
                           {"PrintOptUp", 298, 256},
                           {"DoneBtnUp", 298, 368}},
                          panel, {}));

  ASSERT_NO_FATAL_FAILURE(Char('p'));
  rc = ScreenRectOf(ActiveDialog());
  EXPECT_EQ(220, rc.left);
  EXPECT_EQ(120, rc.top);
  const std::vector<apptest::Rect> radios = {
      {298, 226, 210, 24}, {298, 260, 210, 24}, {298, 294, 210, 24}};
  EXPECT_EQ(0, Mismatches({{"IntroBackGrd", 220, 120},
                           {"AboutTextFrame", 238, 140},
                           {"PrintOptions", 274, 202},
                           {"OKButtonUp", 348, 420}},
                          panel, radios));
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));

  ASSERT_NO_FATAL_FAILURE(Char('a'));
  HWND about = ActiveDialog();
  rc = ScreenRectOf(about);
  EXPECT_EQ(220, rc.left);
  EXPECT_EQ(120, rc.top);
  // The icon and the lines of text are drawn over the panel; the rest is the bitmaps.
  std::vector<apptest::Rect> texts = {{384, 164, 32, 32}};
  for (int y : {96, 116, 134, 160, 178, 194, 222, 250}) texts.push_back({220, 120 + y, 360, 18});
  EXPECT_EQ(
      0, Mismatches(
             {{"IntroBackGrd", 220, 120}, {"AboutTextFrame", 238, 140}, {"OKButtonUp", 348, 420}},
             panel, texts));
  // Each line is there, in black, on one line.
  for (int id : {IDC_ABOUT_TITLE, IDC_ABOUT_VERSION, IDC_ABOUT_ART, IDC_ABOUT_HOWTO1,
                 IDC_ABOUT_HOWTO2, IDC_ABOUT_SAVED, IDC_ABOUT_FORKIDS, IDC_ABOUT_MAKERS}) {
    RECT r = ScreenRectOf(GetDlgItem(about, id));
    int dark = 0;
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++) {
        const uint32_t c = tbh::Pixel(x, y);
        dark += (c >> 16) < 96 && ((c >> 8) & 0xFF) < 96 && (c & 0xFF) < 96;
      }
    EXPECT_GT(dark, 10) << id;
    EXPECT_EQ(360, r.right - r.left) << id;
    EXPECT_EQ(18, r.bottom - r.top) << id;
  }
}

// The dialog and every control of its table on the pixels the table gives (two per unit),
// the dialog's top-left corner at (ox, oy) on the screen.
void ExpectTablePixels(HWND dlg, int index, int ox, int oy) {
  const DIALOGDEF &def = DialogDefs[index];
  RECT rc = ScreenRectOf(dlg);
  EXPECT_EQ((std::vector<LONG>{ox, oy, ox + 2 * def.cx, oy + 2 * def.cy}),
            (std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}))
      << "dialog " << index;
  for (const DIALOGITEMDEF *item = DialogItemTables[index]; item->pszClass; item++) {
    rc = ScreenRectOf(GetDlgItem(dlg, static_cast<int>(item->id)));
    EXPECT_EQ((std::vector<LONG>{ox + 2 * item->x, oy + 2 * item->y, ox + 2 * (item->x + item->cx),
                                 oy + 2 * (item->y + item->cy)}),
              (std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}))
        << "dialog " << index << ", control " << item->id;
  }
}

// Whatever base units the system font gives (another font, another screen density), the
// dialogs keep the sizes of their bitmaps, pixel for pixel.
TEST_F(DialogsTest, UnderAnySystemFontTheDialogsLandOnTheirTablesPixels) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const struct { int bx, by; } units[] = {{8, 16}, {7, 16}, {10, 20}, {16, 32}, {9, 15}};
  for (const auto &u : units) {
    SCOPED_TRACE(testing::Message() << "base units " << u.bx << " x " << u.by);
    tbh::SetDialogBaseUnits(u.bx, u.by);
    ASSERT_NO_FATAL_FAILURE(OpenInfo());
    ExpectTablePixels(ActiveDialog(), DLG_INFO, 220, 120);
    ASSERT_NO_FATAL_FAILURE(Char('p'));
    ExpectTablePixels(ActiveDialog(), DLG_PRINTOPTIONS, 220, 120);
    ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
    ASSERT_NO_FATAL_FAILURE(Char('a'));
    ExpectTablePixels(ActiveDialog(), DLG_ABOUT, 220, 120);
    ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
    ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  }
  ASSERT_NO_FATAL_FAILURE(Char('q'));
  ExpectTablePixels(ActiveDialog(), DLG_ENDING, 0, 0);
}

// Which of the three radio buttons show checked, as "0", "1", "2" or "".
std::string CheckedRadios(HWND options) {
  std::string s;
  for (int i = 0; i < 3; i++)
    if (SendDlgItemMessageA(options, IDC_LAYOUT_DEFAULT + i, BM_GETCHECK, 0, 0) == BST_CHECKED)
      s += static_cast<char>('0' + i);
  return s;
}

TEST_F(DialogsTest, AlternateOneAndOkWritesOnlyTheFirstFourBytes) {
  WriteBytes("printer.dta", {0, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD});
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  HWND options = ActiveDialog();
  EXPECT_EQ("0", CheckedRadios(options));
  ASSERT_NO_FATAL_FAILURE(ClickRadio(1));
  EXPECT_EQ("1", CheckedRadios(options));
  EXPECT_EQ(LAYOUT_DEFAULT, nPrintLayout) << "only OK takes the choice";
  EXPECT_EQ((Bytes{0, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD}), ReadBytes("printer.dta"));
  ASSERT_NO_FATAL_FAILURE(ClickDialog(128 + 48, 300 + 23));  // OK
  EXPECT_EQ(LAYOUT_ALTERNATE1, nPrintLayout);
  EXPECT_EQ((Bytes{1, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD}), ReadBytes("printer.dta"));
  EXPECT_NE(nullptr, ActiveDialog()) << "back in Info";
  EXPECT_NE(0, bDialogUp);
}

TEST_F(DialogsTest, EscLeavesTheLayoutAndTheFileAsTheyWere) {
  WriteBytes("printer.dta", {2, 0, 0, 0});
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  HWND options = ActiveDialog();
  EXPECT_EQ("2", CheckedRadios(options));
  ASSERT_NO_FATAL_FAILURE(ClickRadio(0));
  EXPECT_EQ("0", CheckedRadios(options));
  std::filesystem::remove("printer.dta");  // any write would bring it back
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  EXPECT_EQ(LAYOUT_ALTERNATE2, nPrintLayout);
  EXPECT_FALSE(std::filesystem::exists("printer.dta"));
  // Opened again, it shows the method in force.
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  EXPECT_EQ("2", CheckedRadios(ActiveDialog()));
}

TEST_F(DialogsTest, AnUnknownMethodShowsNoChoiceAndOkKeepsIt) {
  WriteBytes("printer.dta", {7, 0, 0, 0});
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  EXPECT_EQ("", CheckedRadios(ActiveDialog()));
  WriteBytes("printer.dta", {0, 0, 0, 0, 9});
  ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
  EXPECT_EQ(7, nPrintLayout);
  EXPECT_EQ((Bytes{7, 0, 0, 0, 9}), ReadBytes("printer.dta"));
}

TEST_F(DialogsTest, WithoutMemoryForTheTemplateABoxSaysSoAndNothingOpens) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::AnswerMessageBoxes({IDOK});
  tbw::FailNextGlobalAllocs(1);
  ASSERT_NO_FATAL_FAILURE(Char('i'));
  tbw::FailNextGlobalAllocs(0);
  const std::vector<tbh::BoxRecord> boxes = tbh::MessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Insufficient memory.", boxes[0].text);
  EXPECT_EQ("Tintabel", boxes[0].caption);
  EXPECT_EQ(unsigned{MB_OK}, boxes[0].type);
  EXPECT_EQ(nullptr, ActiveDialog());
  EXPECT_EQ(0, bDialogUp);
  ASSERT_NO_FATAL_FAILURE(Char('i'));  // with memory again, Info opens
  EXPECT_NE(nullptr, ActiveDialog());
}

HFONT FontOf(HWND dialog, int id) {
  return reinterpret_cast<HFONT>(SendDlgItemMessageA(dialog, id, WM_GETFONT, 0, 0));
}

// Info and Printing options give all their controls the 10-point bold font; About sets its
// lines one by one and leaves the icon and OK in the system font.
TEST_F(DialogsTest, TheControlsGetTheirFonts) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  const HFONT bold10 = ArialBoldFonts.Font(FONT_10PT);
  ASSERT_NE(nullptr, bold10);
  for (int id : {IDOK, IDC_ABOUT, IDC_PRINTOPTIONS}) EXPECT_EQ(bold10, FontOf(ActiveDialog(), id));
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  for (int id : {IDC_LAYOUT_DEFAULT, IDC_LAYOUT_ALTERNATE1, IDC_LAYOUT_ALTERNATE2, IDOK})
    EXPECT_EQ(bold10, FontOf(ActiveDialog(), id)) << id;
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  ASSERT_NO_FATAL_FAILURE(Char('a'));
  HWND about = ActiveDialog();
  const struct {
    int id;
    HFONT font;
  } fonts[] = {
      {IDC_ABOUT_TITLE, bold10},
      {IDC_ABOUT_MAKERS, ArialBoldFonts.Font(FONT_12PT)},
      {IDC_ABOUT_VERSION, ArialFonts.Font(FONT_8PT)},
      {IDC_ABOUT_ART, ArialFonts.Font(FONT_8PT)},
      {IDC_ABOUT_SAVED, ArialFonts.Font(FONT_8PT)},
      {IDC_ABOUT_HOWTO1, ArialFonts.Font(FONT_10PT)},
      {IDC_ABOUT_HOWTO2, ArialFonts.Font(FONT_10PT)},
      {IDC_ABOUT_FORKIDS, ArialFonts.Font(FONT_10PT)},
      {IDC_ABOUT_ICON, nullptr},
      {IDOK, nullptr},
  };
  for (const auto &f : fonts) EXPECT_EQ(f.font, FontOf(about, f.id)) << f.id;
}

// Enter and Esc each close Info, About and Printing options; Info's closing opens the main
// window to input again.
TEST_F(DialogsTest, EnterAndEscCloseInfoAboutAndPrintingOptions) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  for (int vk : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(vk);
    ASSERT_NO_FATAL_FAILURE(OpenInfo());
    HWND info = ActiveDialog();
    for (char letter : {'a', 'p'}) {
      ASSERT_NO_FATAL_FAILURE(Char(letter));
      HWND inner = ActiveDialog();
      EXPECT_NE(info, inner) << letter;
      EXPECT_FALSE(IsWindowEnabled(info)) << letter;
      ASSERT_NO_FATAL_FAILURE(Key(vk));
      EXPECT_FALSE(IsWindow(inner)) << letter;
      EXPECT_EQ(info, ActiveDialog()) << letter;
      EXPECT_NE(0, bDialogUp) << letter;
    }
    EXPECT_FALSE(IsWindowEnabled(hwndMain));
    ASSERT_NO_FATAL_FAILURE(Key(vk));
    EXPECT_FALSE(IsWindow(info));
    EXPECT_EQ(0, bDialogUp);
    EXPECT_TRUE(IsWindowEnabled(hwndMain));
    EXPECT_EQ(hwndMain, GetFocus());
  }
}

TEST_F(DialogsTest, WhileInfoIsUpTheMainWindowIgnoresClicksAndAfterwardsTakesThem) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  HWND info = ActiveDialog();
  ASSERT_NO_FATAL_FAILURE(ClickAt(480 + 26, 543 + 22));  // the Down button
  ASSERT_NO_FATAL_FAILURE(ClickAt(400, 520));            // the page
  ASSERT_NO_FATAL_FAILURE(Char('c'));
  EXPECT_EQ(0, nPage);
  EXPECT_EQ(info, ActiveDialog()) << "the keyboard stays with Info";
  ASSERT_NO_FATAL_FAILURE(ClickDialog(78 + 104, 248 + 23));  // Done
  EXPECT_EQ(0, bDialogUp);
  EXPECT_EQ(nullptr, ActiveDialog());
  ASSERT_NO_FATAL_FAILURE(ClickAt(480 + 26, 543 + 22));
  EXPECT_EQ(1, nPage);
  ASSERT_NO_FATAL_FAILURE(Char('i'));  // the keys work without a click first
  EXPECT_NE(0, bDialogUp);
}

TEST_F(DialogsTest, InfoButtonOpensInfoAndItsAboutButtonTheAboutBox) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_NO_FATAL_FAILURE(ClickAt(692 + 48, 12 + 22));
  HWND info = ActiveDialog();
  ASSERT_NE(nullptr, info);
  ASSERT_NO_FATAL_FAILURE(ClickDialog(78 + 104, 70 + 23));
  HWND about = ActiveDialog();
  EXPECT_NE(info, about);
  EXPECT_NE(nullptr, GetDlgItem(about, IDC_ABOUT_ICON));
  ASSERT_NO_FATAL_FAILURE(ClickDialog(128 + 48, 300 + 23));  // OK
  EXPECT_EQ(info, ActiveDialog());
}

// The ending screen: the whole screen, the page saved before it shows, and only Enter or Quit
// end it.
TEST_F(DialogsTest, QuitShowsTheEndingScreenUntilEnterOrQuit) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  *PagePixel(x, y) = 57;
  ASSERT_NO_FATAL_FAILURE(Char('q'));
  HWND ending = ActiveDialog();
  ASSERT_NE(nullptr, ending);
  EXPECT_NE(0, bDialogUp);
  RECT rc = ScreenRectOf(ending);
  EXPECT_EQ((std::vector<LONG>{0, 0, 800, 600}),
            (std::vector<LONG>{rc.left, rc.top, rc.right, rc.bottom}));
  EXPECT_EQ(0,
            Mismatches({{"EndingScrn", 0, 0}, {"QuitBtnUpEnd", 354, 544}}, {0, 0, 800, 600}, {}));
  EXPECT_EQ(57, apptest::SavedPixel("BAT.TB3", x, y)) << "saved before the screen shows";

  // Esc, a close, the main screen's keys and a click beside the button change nothing.
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  ASSERT_NO_FATAL_FAILURE(Step([=] { PostMessageA(ending, WM_CLOSE, 0, 0); }));
  ASSERT_NO_FATAL_FAILURE(Step([] { PostMessageA(hwndMain, WM_CLOSE, 0, 0); }));
  ASSERT_NO_FATAL_FAILURE(Char('q'));
  ASSERT_NO_FATAL_FAILURE(ClickAt(300, 300));
  EXPECT_TRUE(IsWindow(ending));
  EXPECT_EQ(ending, ActiveDialog());

  tbh::Click(354 + 48, 544 + 23);
  EXPECT_EQ(0, tbh::JoinProgram());
  EXPECT_FALSE(IsWindow(hwndMain));
  EXPECT_EQ(57, apptest::SavedPixel("BAT.TB3", x, y));
}

TEST_F(DialogsTest, AClosedWindowShowsTheEndingScreenAndEnterEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  *PagePixel(x, y) = 58;
  ASSERT_NO_FATAL_FAILURE(Step([] { PostMessageA(hwndMain, WM_CLOSE, 0, 0); }));
  EXPECT_NE(nullptr, ActiveDialog());
  EXPECT_EQ(58, apptest::SavedPixel("BAT.TB3", x, y));
  *PagePixel(x, y) = 59;  // not saved a second time
  tbh::PressKey(VK_RETURN);
  EXPECT_EQ(0, tbh::JoinProgram());
  EXPECT_EQ(58, apptest::SavedPixel("BAT.TB3", x, y));
}

// The desktop (taskbar, Alt-Tab) names the program by its main window whatever is shown on
// it: the dialogs, a box, the Print dialog and the ending screen leave the title alone.
TEST_F(DialogsTest, TheDesktopTitleStaysTheMainWindowsWhateverIsShown) {
  setenv("CUPS_SERVER", "127.0.0.1:1", 1);  // no printers: the Print dialog lists the PDF file
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const std::string title = "Tintabel 3";
  EXPECT_EQ(title, tbh::WindowTitle()) << "the main screen";
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  EXPECT_EQ(title, tbh::WindowTitle()) << "Info";
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  EXPECT_EQ(title, tbh::WindowTitle()) << "Printing options";
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  ASSERT_NO_FATAL_FAILURE(Char('a'));
  EXPECT_EQ(title, tbh::WindowTitle()) << "About";
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  ASSERT_EQ(0, bDialogUp);
  tbw::FailNextGlobalAllocs(1);
  ASSERT_NO_FATAL_FAILURE(Char('i'));
  tbw::FailNextGlobalAllocs(0);
  ASSERT_TRUE(tbh::MessageBoxOpen());
  EXPECT_EQ(title, tbh::WindowTitle()) << "the \"Insufficient memory.\" box";
  ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  EXPECT_EQ(title, tbh::WindowTitle()) << "the Print dialog";
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  ASSERT_EQ(0, bDialogUp);
  ASSERT_NO_FATAL_FAILURE(Char('q'));
  EXPECT_NE(nullptr, ActiveDialog());
  EXPECT_EQ(title, tbh::WindowTitle()) << "the ending screen";
  tbh::PressKey(VK_RETURN);
  EXPECT_EQ(0, tbh::JoinProgram());
}

// Printing options by keyboard: no focus mark until the keyboard moves it, then the arrow keys
// move the choice round the three methods, and OK keeps the last.
TEST_F(DialogsTest, ArrowKeysMoveTheChoiceAndTheFocusShowsOnlyOnceTheyAreUsed) {
  WriteBytes("printer.dta", {2, 0, 0, 0});
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  HWND options = ActiveDialog();
  ASSERT_NE(nullptr, options);
  auto checked = [&] {
    std::vector<int> ids;
    for (int id : {IDC_LAYOUT_DEFAULT, IDC_LAYOUT_ALTERNATE1, IDC_LAYOUT_ALTERNATE2})
      if (IsDlgButtonChecked(options, id) == BST_CHECKED) ids.push_back(id);
    return ids;
  };
  // The top of each radio circle, on the screen: drawn in the focus colour only on the focus.
  auto ring = [](int layout) { return tbh::Pixel(220 + 78 + 10, 120 + 106 + 34 * layout + 3); };
  EXPECT_EQ(std::vector<int>{IDC_LAYOUT_ALTERNATE2}, checked());
  EXPECT_EQ(ring(1), ring(0)) << "no focus mark on Default before the keyboard is used";
  struct Step {
    int vk, chosen;
  };
  for (Step s : {Step{VK_DOWN, IDC_LAYOUT_ALTERNATE1}, Step{VK_DOWN, IDC_LAYOUT_ALTERNATE2},
                 Step{VK_RIGHT, IDC_LAYOUT_DEFAULT}, Step{VK_UP, IDC_LAYOUT_ALTERNATE2},
                 Step{VK_LEFT, IDC_LAYOUT_ALTERNATE1}}) {
    ASSERT_NO_FATAL_FAILURE(Key(s.vk));
    EXPECT_EQ(std::vector<int>{s.chosen}, checked()) << "after key " << s.vk;
    EXPECT_EQ(GetDlgItem(options, s.chosen), GetFocus()) << "after key " << s.vk;
    const int layout = s.chosen - IDC_LAYOUT_DEFAULT, other = (layout + 1) % 3;
    EXPECT_NE(ring(other), ring(layout)) << "the focus mark on the choice after key " << s.vk;
  }
  ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
  EXPECT_EQ(1, nPrintLayout);
  EXPECT_EQ((Bytes{1, 0, 0, 0}), ReadBytes("printer.dta"));
}

}  // namespace
