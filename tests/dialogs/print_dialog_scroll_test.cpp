// The Print dialog with more printers than fit (14 queues, 8 rows): the printers scroll with
// the wheel, a scrollbar in the program's look and the arrow keys, and "Save as PDF" keeps
// the last row whatever is scrolled.
#include <cstdio>

#include "common/cups_scheduler.h"
#include "dialogs/print_fixture.h"

namespace {

using tbw::commdlg::PrintDialogNow;
using tbw::commdlg::PrintDialogState;

constexpr int kQueues = 14, kRows = 8;
constexpr uint32_t kThumb = 0xFFB03F, kTrack = 0xFFFCF4;

class PrintDialogScroll : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ASSERT_TRUE(cups_.Start()) << cups_.error();
    listed_ = {"Test queue"};
    for (int i = 1; i < kQueues; ++i) {
      char name[8], info[16];
      std::snprintf(name, sizeof name, "q%02d", i);
      std::snprintf(info, sizeof info, "Queue %02d", i);
      ASSERT_TRUE(cups_.AddQueue(name, info));
      listed_.push_back(info);
    }
    listed_.push_back("Save as PDF");
    ASSERT_NO_FATAL_FAILURE(StartAtMain());
    tbh::PressKey('P');
    ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
    ASSERT_TRUE(tbh::WaitIdle());
    ASSERT_EQ(listed_, PrintDialogNow().entries);
  }
  void TearDown() override {
    tbh::PressKey(VK_ESCAPE);
    tbh::WaitIdle();
    PrintTest::TearDown();
  }

  // The rows on screen when the printers from `top` on are shown.
  std::vector<std::string> RowsFrom(int top) const {
    std::vector<std::string> rows(listed_.begin() + top, listed_.begin() + top + kRows - 1);
    rows.push_back("Save as PDF");
    return rows;
  }
  void Step(std::function<void()> input) {
    input();
    ASSERT_TRUE(tbh::WaitIdle());
  }
  static int MidX(const RECT &r) { return (r.left + r.right) / 2; }
  static int MidY(const RECT &r) { return (r.top + r.bottom) / 2; }

  CupsScheduler cups_;
  std::vector<std::string> listed_;
};

TEST_F(PrintDialogScroll, TheWheelScrollsThePrintersAboveAFixedSaveAsPdf) {
  PrintDialogState d = PrintDialogNow();
  EXPECT_EQ(RowsFrom(0), d.onScreen);
  ASSERT_GT(d.bar.bottom, d.bar.top) << "a scrollbar";
  EXPECT_EQ(d.bar.top, d.thumb.top) << "the thumb at the top";
  std::vector<uint32_t> f = tbh::Frame();
  auto at = [&](int x, int y) { return f[size_t(y) * 800 + x]; };
  EXPECT_EQ(kThumb, at(MidX(d.thumb), MidY(d.thumb))) << "the thumb in the rim's orange";
  EXPECT_EQ(kTrack, at(MidX(d.bar), d.bar.bottom - 8)) << "the track in the rows' cream";
  const int x = d.rect.left + 100, y = d.rect.top + 150;
  // A notch scrolls three rows; the wheel never moves the choice.
  struct Turn {
    int delta, top;
  };
  for (Turn t : {Turn{-WHEEL_DELTA, 3}, Turn{-40, 4}, Turn{-3 * WHEEL_DELTA, 7},
                 Turn{WHEEL_DELTA, 4}, Turn{3 * WHEEL_DELTA, 0}}) {
    ASSERT_NO_FATAL_FAILURE(Step([&] { tbh::Wheel(x, y, t.delta); }));
    d = PrintDialogNow();
    EXPECT_EQ(RowsFrom(t.top), d.onScreen) << "after a turn of " << t.delta;
    EXPECT_EQ(0, d.selected) << "after a turn of " << t.delta;
  }
  ASSERT_NO_FATAL_FAILURE(Step([&] { tbh::Wheel(x, y, -10 * WHEEL_DELTA); }));
  d = PrintDialogNow();
  EXPECT_EQ(d.bar.bottom, d.thumb.bottom) << "the thumb at the foot when scrolled to the end";
  // The last row is Save as PDF, chosen by a click.
  const RECT last{d.rect.left + 40, d.bar.bottom + 6, d.rect.right - 40, d.bar.bottom + 46};
  ASSERT_NO_FATAL_FAILURE(Step([&] { tbh::Click(MidX(last), MidY(last)); }));
  EXPECT_EQ(kQueues, PrintDialogNow().selected) << "Save as PDF chosen";
}

TEST_F(PrintDialogScroll, TheScrollbarPagesAndItsThumbDrags) {
  PrintDialogState d = PrintDialogNow();
  ASSERT_NO_FATAL_FAILURE(Step([&] { tbh::Click(MidX(d.bar), d.bar.bottom - 4); }));
  EXPECT_EQ(RowsFrom(7), PrintDialogNow().onScreen) << "a click below the thumb pages down";
  d = PrintDialogNow();
  ASSERT_NO_FATAL_FAILURE(Step([&] { tbh::Click(MidX(d.bar), d.bar.top + 4); }));
  EXPECT_EQ(RowsFrom(0), PrintDialogNow().onScreen) << "a click above it pages up";
  d = PrintDialogNow();
  ASSERT_NO_FATAL_FAILURE(Step([&] { tbh::MouseDown(MidX(d.thumb), MidY(d.thumb)); }));
  const int travel = (d.bar.bottom - d.bar.top) - (d.thumb.bottom - d.thumb.top);
  ASSERT_NO_FATAL_FAILURE(Step([&] { tbh::MoveMouse(MidX(d.thumb), MidY(d.thumb) + travel / 2); }));
  EXPECT_EQ(RowsFrom(4), PrintDialogNow().onScreen) << "the thumb dragged half way";
  ASSERT_NO_FATAL_FAILURE(Step([&] { tbh::MoveMouse(MidX(d.thumb), d.bar.bottom + 200); }));
  ASSERT_NO_FATAL_FAILURE(Step([&] { tbh::MouseUp(MidX(d.thumb), d.bar.bottom + 200); }));
  EXPECT_EQ(RowsFrom(7), PrintDialogNow().onScreen) << "dragged past the foot";
  EXPECT_EQ(0, PrintDialogNow().selected);
}

TEST_F(PrintDialogScroll, TheArrowKeysScrollTheChoiceIntoSight) {
  for (int i = 0; i < 7; ++i) ASSERT_NO_FATAL_FAILURE(Step([] { tbh::PressKey(VK_DOWN); }));
  PrintDialogState d = PrintDialogNow();
  EXPECT_EQ(7, d.selected);
  EXPECT_EQ(RowsFrom(1), d.onScreen);
  ASSERT_NO_FATAL_FAILURE(Step([] { tbh::PressKey(VK_END); }));
  d = PrintDialogNow();
  EXPECT_EQ(kQueues, d.selected) << "End: Save as PDF";
  EXPECT_EQ(RowsFrom(1), d.onScreen) << "Save as PDF was in sight already";
  ASSERT_NO_FATAL_FAILURE(Step([] { tbh::PressKey(VK_UP); }));
  EXPECT_EQ(RowsFrom(7), PrintDialogNow().onScreen) << "Up from Save as PDF: the last printer";
  ASSERT_NO_FATAL_FAILURE(Step([] { tbh::PressKey(VK_HOME); }));
  EXPECT_EQ(RowsFrom(0), PrintDialogNow().onScreen);
}

}  // namespace
