// The print command through a real CUPS scheduler of the test's own: the queue is listed and
// chosen, and the job that arrives holds the framed page, upright, in the stored method.
#include "common/cups_scheduler.h"
#include "dialogs/print_fixture.h"

namespace {

class PrintToCups : public PrintTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    unsetenv("LC_ALL");
    unsetenv("LC_PAPER");
    setenv("LANG", "en_GB.UTF-8", 1);  // A4
    ASSERT_TRUE(cups_.Start()) << cups_.error();
  }
  CupsScheduler cups_;
};

TEST_P(PrintToCups, TheQueueGetsTheFramedPage) {
  const int layout = GetParam();
  WriteLayout(layout);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  tbh::PressKey('P');
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  ASSERT_TRUE(tbh::WaitIdle());
  tbw::commdlg::PrintDialogState d = tbw::commdlg::PrintDialogNow();
  ASSERT_TRUE(d.open);
  EXPECT_EQ(d.entries, (std::vector<std::string>{"Test queue", "Save as PDF"}));
  EXPECT_EQ(0, d.selected);
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  std::vector<std::string> jobs = cups_.WaitForJobs(1);
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ("Tintabel: Printing", cups_.TitleOf(jobs[0]));

  // A4 at 300 dpi: 2480 x 3508 printable.
  tbw::Surface s = pdft::Rasterise(jobs[0], 300);
  ASSERT_EQ(2480, s.width);
  ASSERT_EQ(3508, s.height);
  const int frame = layout == 0 ? 4 : 3;
  const int fw = PageHeight() + 2 * frame, fh = PageWidth() + 2 * frame;
  int left, top, width, height;
  if (layout == 0) {
    height = (3508 >> 2) * 3;
    width = fw * height / fh;
  } else {
    int scale = std::clamp((3508 * 9 / 10) / fh, 3, 20);
    width = scale * fw;
    height = scale * fh;
  }
  left = (2480 - width) / 2;
  top = (3508 - height) / 2;
  tbw::IRect ink = InkBounds(s);
  EXPECT_NEAR(ink.left, left, 1);
  EXPECT_NEAR(ink.top, top, 1);
  EXPECT_NEAR(ink.right, left + width, 1);
  EXPECT_NEAR(ink.bottom, top + height, 1);
  EXPECT_EQ(0, CountWrongCells(
                   s, frame, [&](int u) { return left + (2 * u + 1) * width / (2 * fw); },
                   [&](int v) { return top + (2 * v + 1) * height / (2 * fh); }));
}

INSTANTIATE_TEST_SUITE_P(Methods, PrintToCups, ::testing::Values(0, 2));

}  // namespace
