// What the intro and the main screen show: every bitmap at its place, and the buttons of
// each screen only.
#include "app_fixture.h"
#include "page/picker.h"

namespace {

using apptest::Bitmap;
using apptest::LoadArt;
using apptest::Mismatches;
using apptest::Rect;

using ScreensTest = AppTest;

TEST_F(ScreensTest, IntroShowsTheDottedBackgroundThePanelWithItsShadowAndOneOkButton) {
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  const std::vector<uint32_t> frame = tbh::Frame();
  const Bitmap dots = LoadArt("DotPattern"), shadow = LoadArt("DotPatternShadow");
  const Bitmap panel = LoadArt("IntroBackGrd"), art = LoadArt("IntroScr");
  const Bitmap notice = LoadArt("CopyRight"), ok = LoadArt("OKButtonUp");
  ASSERT_EQ(8, dots.w);
  ASSERT_EQ(360, panel.w);

  // The 8 x 8 cells: dots everywhere, in shade right of and below the panel.
  const Rect panelRect{216, 120, 360, 360};
  const Rect shadowRight{576, 128, 8, 360}, shadowBottom{224, 480, 352, 8};
  int badDots = 0, badShadow = 0;
  for (int y = 0; y < 600; y++)
    for (int x = 0; x < 800; x++) {
      if (panelRect.Contains(x, y)) continue;
      bool shaded = shadowRight.Contains(x, y) || shadowBottom.Contains(x, y);
      uint32_t want = (shaded ? shadow : dots).At(x % 8, y % 8);
      if (frame[y * 800 + x] != want) (shaded ? badShadow : badDots)++;
    }
  EXPECT_EQ(0, badDots);
  EXPECT_EQ(0, badShadow);

  const Rect okRect = apptest::ButtonRect(CommandButtons[0]);
  EXPECT_EQ(0, Mismatches(frame, panel, 0, 0, 360, 360, 216, 120,
                          {{230, 134, 332, 212}, {235, 354, 320, 55}, okRect}));
  EXPECT_EQ(0, Mismatches(frame, art, 0, 0, 332, 212, 230, 134));
  EXPECT_EQ(0, Mismatches(frame, notice, 0, 0, 320, 55, 235, 354));
  EXPECT_EQ(0, Mismatches(frame, ok, 0, 0, 96, 46, 344, 420));

  ASSERT_NE(nullptr, CommandButtons[0].hwnd);
  EXPECT_TRUE(IsWindowVisible(CommandButtons[0].hwnd));
  for (int entry = 1; entry < COMMAND_BUTTON_COUNT; entry++)
    EXPECT_EQ(nullptr, CommandButtons[entry].hwnd) << entry;
  EXPECT_EQ(nullptr, FamilyButtons[0].hwnd);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
}

TEST_F(ScreensTest, MainScreenShowsFramePageTitleAndItsButtonsButNoOk) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const std::vector<uint32_t> frame = tbh::Frame();

  // Everything drawn by a child window is left out of the frame comparison.
  std::vector<Rect> buttons;
  for (int entry = 1; entry < COMMAND_BUTTON_COUNT; entry++) {
    ASSERT_NE(nullptr, CommandButtons[entry].hwnd) << entry;
    buttons.push_back(apptest::ButtonRect(CommandButtons[entry]));
  }
  for (const BUTTONDEF &b : FamilyButtons) buttons.push_back(apptest::ButtonRect(b));
  for (const BUTTONDEF &b : ShadeButtons) buttons.push_back(apptest::ButtonRect(b));
  const Rect title{330, 561, 140, 10};
  buttons.push_back(title);

  const Bitmap topBottom = LoadArt("TopBottomBorder"), leftRight = LoadArt("LeftRightBorder");
  ASSERT_EQ(800, topBottom.w);
  ASSERT_EQ(140, topBottom.h);
  ASSERT_EQ(140, leftRight.w);
  ASSERT_EQ(460, leftRight.h);
  EXPECT_EQ(0, Mismatches(frame, topBottom, 0, 0, 800, 70, 0, 0, buttons));
  EXPECT_EQ(0, Mismatches(frame, topBottom, 0, 70, 800, 70, 0, 530, buttons));
  EXPECT_EQ(0, Mismatches(frame, leftRight, 0, 0, 70, 460, 0, 70, buttons));
  EXPECT_EQ(0, Mismatches(frame, leftRight, 70, 0, 70, 460, 730, 70, buttons));

  // The command buttons in their released look, each at its table position.
  const char *const released[] = {"QuitBtn", "PrintBtn", "ClearBtn", "InfoBtn", "UpBtn", "DownBtn"};
  for (int entry = 1; entry < COMMAND_BUTTON_COUNT; entry++) {
    const BUTTONDEF &b = CommandButtons[entry];
    const Bitmap art = LoadArt(released[entry - 1]);
    EXPECT_EQ(b.cx, art.w) << released[entry - 1];
    EXPECT_EQ(b.cy, art.h) << released[entry - 1];
    EXPECT_EQ(0, Mismatches(frame, art, 0, 0, b.cx, b.cy, b.x, b.y)) << released[entry - 1];
  }

  // The page 1:1 from (70, 70) in its own colours, and no OK button left on it.
  int badPage = 0;
  for (int y = 0; y < PageHeight(); y++)
    for (int x = 0; x < PageWidth(); x++) {
      const RGBQUAD &c = bmiPage.bmiColors[*PagePixel(x, y)];
      uint32_t want = (c.rgbRed << 16) | (c.rgbGreen << 8) | c.rgbBlue;
      if (frame[(70 + y) * 800 + 70 + x] != want) badPage++;
    }
  EXPECT_EQ(0, badPage);
  EXPECT_EQ(nullptr, CommandButtons[0].hwnd);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
  EXPECT_EQ(hwndMain, GetFocus());
}

TEST_F(ScreensTest, TheTitleStripShowsTheCurrentPagesName) {
  const Bitmap titles = LoadArt("Titles");
  ASSERT_EQ(140, titles.w) << "the titles bitmap has not been generated";
  ASSERT_EQ(510, titles.h);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  EXPECT_EQ(0, Mismatches(tbh::Frame(), titles, 0, 10 * PageTitles[0], 140, 10, 330, 561));
  tbh::PressKey(VK_NEXT);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(1, nPage);
  EXPECT_EQ(0, Mismatches(tbh::Frame(), titles, 0, 10 * PageTitles[1], 140, 10, 330, 561));
}

}  // namespace
