// Keys, characters, clicks and the mouse cursor on both screens, the press animation of the
// shortcuts, and the gate that shuts input out while a dialog is up.
#include <functional>

#include "app_fixture.h"

namespace {

using InputTest = AppTest;

struct Action {
  const char *name;
  std::function<void()> run;
};

const std::vector<Action> &MainScreenActions() {
  static const std::vector<Action> actions = {
      {"C", [] { tbh::TypeChar('C'); }},
      {"c", [] { tbh::TypeChar('c'); }},
      {"I", [] { tbh::TypeChar('I'); }},
      {"i", [] { tbh::TypeChar('i'); }},
      {"P", [] { tbh::TypeChar('P'); }},
      {"p", [] { tbh::TypeChar('p'); }},
      {"Q", [] { tbh::TypeChar('Q'); }},
      {"q", [] { tbh::TypeChar('q'); }},
      {"Page Up", [] { tbh::PressKey(VK_PRIOR); }},
      {"Up", [] { tbh::PressKey(VK_UP); }},
      {"Page Down", [] { tbh::PressKey(VK_NEXT); }},
      {"Down", [] { tbh::PressKey(VK_DOWN); }},
  };
  return actions;
}

// Samples, at every clock read while the program runs, whether the button shows its pressed
// picture: the press animation busy-waits on the clock, so its reads span the press.
struct PressRecorder {
  apptest::Bitmap up, down;
  int px = 0, py = 0;  // a point where the two pictures differ, relative to the button
  int x = 0, y = 0;
  int64_t firstPressed = -1, lastPressed = -1, lastRead = -1;

  PressRecorder(const BUTTONDEF &b, const char *upName, const char *downName)
      : up(apptest::LoadArt(upName)), down(apptest::LoadArt(downName)), x(b.x), y(b.y) {
    for (int j = 0; j < up.h && !px; j++)
      for (int i = 0; i < up.w && !px; i++)
        if (up.At(i, j) != down.At(i, j)) px = i, py = j;
  }
  void Watch() {
    tbh::OnClockRead([this](uint32_t now) {
      lastRead = now;
      if (tbh::Pixel(x + px, y + py) != down.At(px, py)) return;
      if (firstPressed < 0) firstPressed = now;
      lastPressed = now;
    });
  }
  int64_t PressedFor() const { return firstPressed < 0 ? -1 : lastPressed - firstPressed; }
  bool ShowsReleased() const { return tbh::Pixel(x + px, y + py) == up.At(px, py); }
};

TEST_F(InputTest, OnTheIntroOnlyEnterAndSpaceDoAnything) {
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  const std::vector<uint32_t> before = tbh::Frame();
  for (const Action &a : MainScreenActions()) {
    a.run();
    ASSERT_TRUE(tbh::WaitIdle()) << a.name;
    EXPECT_EQ(SCREEN_INTRO, ScreenState) << a.name;
    EXPECT_TRUE(before == tbh::Frame()) << a.name;
    EXPECT_EQ(0, nPage) << a.name;
  }
  tbh::MoveMouse(400, 300);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ("IDC_ARROW", tbh::CurrentCursorName());
}

// One run of the program per test: a process holds the single-instance lock for good.
class IntroKeyTest : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(IntroKeyTest, LeavesTheIntroWithTheOkButtonPressedForTheFirstPage) {
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  PressRecorder rec(CommandButtons[0], "OKButtonUp", "OKButtonDown");
  rec.Watch();
  tbh::PressKey(GetParam());
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::OnClockRead(nullptr);
  EXPECT_NEAR(125, rec.PressedFor(), 1);
  EXPECT_EQ(SCREEN_MAIN, ScreenState);
  EXPECT_EQ(0, nPage);
  EXPECT_EQ("EditCursor", tbh::CurrentCursorName());
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
}

INSTANTIATE_TEST_SUITE_P(EnterAndSpace, IntroKeyTest, ::testing::Values(VK_RETURN, VK_SPACE));

TEST_F(InputTest, ClickingOkLeavesTheIntro) {
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  tbh::Click(344 + 48, 420 + 23);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(SCREEN_MAIN, ScreenState);
  EXPECT_EQ(nullptr, CommandButtons[0].hwnd);
}

TEST_F(InputTest, PageKeysAndArrowButtonsStepThroughThePagesBothWays) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  struct Step {
    const char *name;
    std::function<void()> run;
    int page;  // nPage afterwards
  };
  const Step steps[] = {
      {"Page Down", [] { tbh::PressKey(VK_NEXT); }, 1},
      {"Down", [] { tbh::PressKey(VK_DOWN); }, 2},
      {"Down button", [] { tbh::Click(480 + 26, 543 + 22); }, 3},
      {"Page Up", [] { tbh::PressKey(VK_PRIOR); }, 2},
      {"Up", [] { tbh::PressKey(VK_UP); }, 1},
      {"Up button", [] { tbh::Click(267 + 26, 543 + 22); }, 0},
      {"Up from the first page", [] { tbh::PressKey(VK_UP); }, 5},
      {"Down from the last page", [] { tbh::PressKey(VK_DOWN); }, 0},
  };
  for (const Step &s : steps) {
    s.run();
    ASSERT_TRUE(tbh::WaitIdle()) << s.name;
    EXPECT_EQ(s.page, nPage) << s.name;
    // The shortcuts keep working after a button click: the main window has the focus back.
    EXPECT_EQ(hwndMain, GetFocus()) << s.name;
  }
}

TEST_F(InputTest, PageKeysWorkRightAfterAColourButtonClickWithoutAMouseMove) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int page = 0;
  for (int id : {2008, 2020, 2035, 2000, 2007}) {  // shades and families
    HWND button = GetDlgItem(hwndMain, id);
    ASSERT_NE(nullptr, button) << id;
    RECT rc;
    GetWindowRect(button, &rc);
    tbh::Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    ASSERT_TRUE(tbh::WaitIdle()) << id;
    tbh::PressKey(VK_DOWN);
    ASSERT_TRUE(tbh::WaitIdle()) << id;
    EXPECT_EQ(++page, nPage) << id;
    EXPECT_EQ(hwndMain, GetFocus()) << id;
  }
}

TEST_F(InputTest, EnterSpaceAndOtherCharactersDoNothingOnTheMainScreen) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const std::vector<uint32_t> before = tbh::Frame();
  const std::vector<Action> none = {
      {"Enter", [] { tbh::PressKey(VK_RETURN); }}, {"Space", [] { tbh::PressKey(VK_SPACE); }},
      {"x", [] { tbh::TypeChar('x'); }},           {"Home", [] { tbh::PressKey(VK_HOME); }},
      {"Left", [] { tbh::PressKey(VK_LEFT); }},
  };
  for (const Action &a : none) {
    a.run();
    ASSERT_TRUE(tbh::WaitIdle()) << a.name;
    EXPECT_EQ(SCREEN_MAIN, ScreenState) << a.name;
    EXPECT_EQ(0, nPage) << a.name;
    EXPECT_TRUE(before == tbh::Frame()) << a.name;
  }
}

TEST_F(InputTest, ClearByKeyAndByButtonWipesThePage) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  for (const Action &a :
       {Action{"c", [] { tbh::TypeChar('c'); }}, Action{"C", [] { tbh::TypeChar('C'); }},
        Action{"Clear button", [] { tbh::Click(403 + 40, 12 + 22); }}}) {
    *PagePixel(x, y) = 100;  // paint, as a fill would
    bPageClear = 0;
    a.run();
    ASSERT_TRUE(tbh::WaitIdle()) << a.name;
    EXPECT_EQ(BLANK_INDEX, *PagePixel(x, y)) << a.name;
    EXPECT_EQ(1, bPageClear) << a.name;
  }
}

TEST_F(InputTest, ShortcutsShowTheirButtonPressedFor125Milliseconds) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  struct Case {
    char ch;
    int entry;
    const char *up, *down;
  };
  for (const Case &c :
       {Case{'p', 2, "PrintBtn", "PrintBtnDn"}, Case{'i', 4, "InfoBtn", "InfoBtnDn"},
        Case{'c', 3, "ClearBtn", "ClearBtnDn"}}) {
    SCOPED_TRACE(c.ch);
    PressRecorder rec(CommandButtons[c.entry], c.up, c.down);
    ASSERT_NE(0, rec.px);
    rec.Watch();
    tbh::TypeChar(c.ch);
    ASSERT_TRUE(tbh::WaitIdle());
    tbh::OnClockRead(nullptr);
    EXPECT_NEAR(125, rec.PressedFor(), 1);
    EXPECT_TRUE(rec.ShowsReleased());
    if (c.ch == 'i' || c.ch == 'p') {  // Info or the Print dialog is up now: Esc closes it
      tbh::PressKey(VK_ESCAPE);
      ASSERT_TRUE(tbh::WaitIdle());
      EXPECT_EQ(0, bDialogUp);
    }
  }
}

TEST_F(InputTest, PageKeysShowTheirArrowPressed) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  for (int vk : {VK_NEXT, VK_PRIOR}) {
    const bool down = vk == VK_NEXT;
    PressRecorder rec(CommandButtons[down ? 6 : 5], down ? "DownBtn" : "UpBtn",
                      down ? "DownBtnDn" : "UpBtnDn");
    rec.Watch();
    tbh::PressKey(vk);
    ASSERT_TRUE(tbh::WaitIdle());
    tbh::OnClockRead(nullptr);
    EXPECT_NEAR(125, rec.PressedFor(), 1) << vk;
    EXPECT_TRUE(rec.ShowsReleased()) << vk;
  }
}

TEST_F(InputTest, QuitKeyWaitsWithTheButtonReleasedThenSavesAndEnds) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  *PagePixel(x, y) = 57;
  PressRecorder rec(CommandButtons[1], "QuitBtn", "QuitBtnDn");
  rec.Watch();
  tbh::TypeChar('q');
  EXPECT_EQ(0, PassEndingScreen());
  tbh::OnClockRead(nullptr);
  EXPECT_NEAR(125, rec.PressedFor(), 1);
  EXPECT_GE(rec.lastRead - rec.lastPressed, 125);  // released for another 125 ms
  EXPECT_EQ(57, apptest::SavedPixel("BAT.TB3", x, y));
  EXPECT_FALSE(tbh::DisplayModeSet());
}

TEST_F(InputTest, TheCursorIsTheCrayonOverThePageAreaOnly) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  struct Point {
    int x, y;
    const char *cursor;
  };
  const Point points[] = {
      {70, 70, "EditCursor"},  {69, 300, "IDC_ARROW"},   {729, 529, "EditCursor"},
      {730, 300, "IDC_ARROW"}, {400, 300, "EditCursor"}, {300, 69, "IDC_ARROW"},
      {729, 70, "EditCursor"}, {300, 530, "IDC_ARROW"},  {70, 529, "EditCursor"},
  };
  for (const Point &p : points) {
    tbh::MoveMouse(p.x, p.y);
    ASSERT_TRUE(tbh::WaitIdle());
    EXPECT_EQ(p.cursor, tbh::CurrentCursorName()) << p.x << "," << p.y;
  }
}

TEST_F(InputTest, WhileADialogIsUpCharactersCommandsMovesAndClicksDoNothing) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  tbh::MoveMouse(65, 300);  // the frame, between the swatches and the page
  ASSERT_TRUE(tbh::WaitIdle());
  *PagePixel(x, y) = 100;
  bPageClear = 0;
  bDialogUp = 1;
  const std::vector<Action> gated = {
      {"c", [] { tbh::TypeChar('c'); }},
      {"q", [] { tbh::TypeChar('q'); }},
      {"Page Down", [] { tbh::PressKey(VK_NEXT); }},
      {"Down button", [] { tbh::Click(480 + 26, 543 + 22); }},
      {"Clear button", [] { tbh::Click(403 + 40, 12 + 22); }},
      {"move into the page", [] { tbh::MoveMouse(400, 300); }},
      {"click into the page", [=] { tbh::Click(70 + x + 1, 70 + y); }},
  };
  for (const Action &a : gated) {
    a.run();
    ASSERT_TRUE(tbh::WaitIdle()) << a.name;
    EXPECT_EQ(0, nPage) << a.name;
    EXPECT_EQ(100, *PagePixel(x, y)) << a.name;
    EXPECT_EQ(BLANK_INDEX, *PagePixel(x + 1, y)) << a.name;
    EXPECT_EQ("IDC_ARROW", tbh::CurrentCursorName()) << a.name;
  }
  bDialogUp = 0;
  tbh::PressKey(VK_NEXT);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(1, nPage);
}

}  // namespace
