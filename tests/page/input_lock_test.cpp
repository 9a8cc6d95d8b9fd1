// Clicks and keys given while a fill or a wipe runs have no effect, also when a repaint of
// the main screen is handled in between.
#include <gtest/gtest.h>

#include "app/buttons.h"
#include "page/animation.h"
#include "page/animation_lock.h"
#include "page/page_list.h"
#include "page/page_file.h"
#include "page/picker.h"
#include "program_fixture.h"

namespace {

using InputLockTest = ProgramTest;

// Input of every kind the main screen reacts to, given at one clock read in the middle of an
// animation, with a repaint of the whole main screen asked for first.
struct Intruder {
  int otherX, otherY;  // a point of another region
  int reads = 0;
  bool enabledAfterRepaint = false;
  void Install(int atRead) {
    tbh::OnClockRead([this, atRead](uint32_t) {
      if (!bAnimating) return;
      reads++;
      if (reads == atRead) {
        InvalidateRect(hwndMain, nullptr, FALSE);
        tbh::Click(70 + otherX, 70 + otherY);  // a second fill
        tbh::Click(165 + 22, 12 + 22);         // family button 2001 -> ...
        tbh::Click(267 + 22, 12 + 22);         // family 2003
        tbh::Click(12 + 22, 186 + 22);         // shade 2010
        tbh::TypeChar('c');                    // Clear
        tbh::PressKey(VK_NEXT);                // next page
        tbh::TypeChar('q');                    // Quit
        tbh::Click(403 + 39, 12 + 22);         // the Clear button
      } else if (reads > atRead) {
        enabledAfterRepaint |= IsWindowEnabled(hwndMain) != FALSE;
      }
    });
  }
};

TEST_F(InputLockTest, InputDuringAFillIsDropped) {
  int x = 0, y = 0, ox = 0, oy = 0;
  ASSERT_TRUE(FindRegion(20000, 1 << 30, &x, &y));
  ASSERT_TRUE(FindRegion(50, 1 << 30, &ox, &oy, 1));
  const std::vector<uint8_t> expected =
      ReferenceFill(Page(), PageWidth(), PageHeight(), x, y, static_cast<uint8_t>(nColour));
  ASSERT_NE(expected[oy * PageWidth() + ox], nColour);
  const int page = nPage, colour = nColour;
  Intruder intruder{ox, oy};
  intruder.Install(3000);
  tbh::Click(70 + x, 70 + y);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::OnClockRead(nullptr);

  EXPECT_GT(intruder.reads, 3000);
  EXPECT_FALSE(intruder.enabledAfterRepaint);
  EXPECT_TRUE(tbh::ProgramRunning());
  EXPECT_EQ(page, nPage);
  EXPECT_EQ(colour, nColour);
  EXPECT_EQ(2001, idFamily);
  EXPECT_EQ(2008, idShade);
  EXPECT_EQ(expected, Page());  // one region painted, nothing wiped
  EXPECT_EQ(0, bPageClear);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
  // The program still answers afterwards.
  tbh::Click(267 + 22, 12 + 22);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(2003, idFamily);
}

TEST_F(InputLockTest, InputDuringAWipeIsDropped) {
  int ox = 0, oy = 0;
  ASSERT_TRUE(FindRegion(50, 1 << 30, &ox, &oy));
  const int page = nPage, colour = nColour;
  Intruder intruder{ox, oy};
  intruder.Install(20);
  tbh::Click(403 + 39, 12 + 22);  // Clear
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::OnClockRead(nullptr);

  EXPECT_GT(intruder.reads, 20);
  EXPECT_FALSE(intruder.enabledAfterRepaint);
  EXPECT_TRUE(tbh::ProgramRunning());
  EXPECT_EQ(page, nPage);
  EXPECT_EQ(colour, nColour);
  EXPECT_EQ(1, bPageClear);  // the queued click did not paint after the wipe
  for (uint8_t p : Page()) ASSERT_TRUE(p == LINE_INDEX || p == BLANK_INDEX);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
}

// A close request from the system in the middle of a fill waits for the fill to end: the page
// is finished, saved with the paint, and the program ends as asked.
TEST_F(InputLockTest, ACloseDuringAFillWaitsForItsEnd) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindRegion(20000, 1 << 30, &x, &y));
  const std::vector<uint8_t> expected =
      ReferenceFill(Page(), PageWidth(), PageHeight(), x, y, static_cast<uint8_t>(nColour));
  const std::string file = PageFiles[nPage];
  int reads = 0;
  bool pageIntact = true;
  tbh::OnClockRead([&](uint32_t) {
    if (!bAnimating) return;
    if (++reads == 3000) PostMessageA(hwndMain, WM_CLOSE, 0, 0);
    pageIntact &= lpDib != nullptr;
  });
  tbh::Click(70 + x, 70 + y);
  EXPECT_EQ(0, PassEndingScreen());
  tbh::OnClockRead(nullptr);
  EXPECT_GT(reads, 3000);
  EXPECT_TRUE(pageIntact);

  // The saved page holds the whole region painted.
  TestPage loaded(660, 460);
  ASSERT_EQ(1, LoadPage(file.c_str()));
  std::vector<uint8_t> saved;
  for (int yy = 0; yy < PageHeight(); yy++)
    for (int xx = 0; xx < PageWidth(); xx++) saved.push_back(*PagePixel(xx, yy));
  EXPECT_EQ(expected, saved);
}

// Clicks on the buttons (windows of their own) queued at every clock read, more than the
// animation drops one at a time, so that some are still waiting when it ends and the main
// window takes input again: none of them acts.
TEST_F(InputLockTest, ButtonClicksQueuedAtTheVeryEndOfAnAnimationAreDropped) {
  int x = 0, y = 0;
  ASSERT_TRUE(FindRegion(50, 2000, &x, &y));
  const std::vector<uint8_t> expected =
      ReferenceFill(Page(), PageWidth(), PageHeight(), x, y, static_cast<uint8_t>(nColour));
  int reads = 0;
  auto clickDuringAnimation = [&](HWND button) {
    tbh::OnClockRead([&reads, button](uint32_t) {
      if (!bAnimating) return;
      reads++;
      for (int i = 0; i < 2; i++) {
        PostMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
      }
    });
  };
  clickDuringAnimation(CommandButtons[3].hwnd);  // Clear, during a fill
  tbh::Click(70 + x, 70 + y);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::OnClockRead(nullptr);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(expected, Page()) << "no wipe after the fill";
  EXPECT_EQ(0, bPageClear);

  reads = 0;
  clickDuringAnimation(FamilyButtons[3].hwnd);  // during a wipe
  tbh::Click(403 + 39, 12 + 22);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::OnClockRead(nullptr);
  EXPECT_GT(reads, 0);
  EXPECT_EQ(1, bPageClear);
  EXPECT_EQ(2001, idFamily) << "no family picked after the wipe";
}

}  // namespace
