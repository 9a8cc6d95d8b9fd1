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

// The job's sheet, read at `dpi`: an A4 sheet with the framed page where the method puts it.
void ExpectFramedPageOnA4(const std::string &job, int dpi, int layout) {
  const int sheetW = (21000 * dpi + 1270) / 2540, sheetH = (29700 * dpi + 1270) / 2540;
  tbw::Surface s = pdft::Rasterise(job, dpi);
  ASSERT_EQ(sheetW, s.width);
  ASSERT_EQ(sheetH, s.height);
  const int frame = layout == 0 ? 4 : 3;
  const int fw = PageHeight() + 2 * frame, fh = PageWidth() + 2 * frame;
  int left, top, width, height;
  if (layout == 0) {
    height = (sheetH >> 2) * 3;
    width = fw * height / fh;
  } else {
    int scale = std::clamp((sheetH * 9 / 10) / fh, 3, 20);
    width = scale * fw;
    height = scale * fh;
  }
  left = (sheetW - width) / 2;
  top = (sheetH - height) / 2;
  tbw::IRect ink = InkBounds(s);
  EXPECT_NEAR(ink.left, left, 1);
  EXPECT_NEAR(ink.top, top, 1);
  EXPECT_NEAR(ink.right, left + width, 1);
  EXPECT_NEAR(ink.bottom, top + height, 1);
  EXPECT_EQ(0, CountWrongCells(
                   s, frame, [&](int u) { return left + (2 * u + 1) * width / (2 * fw); },
                   [&](int v) { return top + (2 * v + 1) * height / (2 * fh); }));
}

// P and Enter: the first printer, the queue, takes the job.
std::string PrintToTheQueue(CupsScheduler &cups) {
  tbh::PressKey('P');
  EXPECT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  EXPECT_TRUE(tbh::WaitIdle());
  tbw::commdlg::PrintDialogState d = tbw::commdlg::PrintDialogNow();
  EXPECT_TRUE(d.open);
  EXPECT_EQ(d.entries, (std::vector<std::string>{"Test queue", "Save as PDF"}));
  EXPECT_EQ(0, d.selected);
  tbh::PressKey(VK_RETURN);
  EXPECT_TRUE(tbh::WaitIdle());
  std::vector<std::string> jobs = cups.WaitForJobs(1);
  EXPECT_EQ(1u, jobs.size());
  return jobs.empty() ? std::string() : jobs[0];
}

TEST_P(PrintToCups, TheQueueGetsTheFramedPage) {
  const int layout = GetParam();
  WriteLayout(layout);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  std::string job = PrintToTheQueue(cups_);
  ASSERT_FALSE(job.empty());
  EXPECT_EQ("Tintabel: Printing", cups_.TitleOf(job));
  // A4 at 300 dpi: 2480 x 3508 printable.
  ExpectFramedPageOnA4(job, 300, layout);
}

// A queue at 1200 x 600 dpi gets square device pixels at 600 dpi: the picture keeps its
// proportions.
TEST_P(PrintToCups, AQueueOfUnequalResolutionsGetsThePictureUnsquashed) {
  const int layout = GetParam();
  ASSERT_TRUE(cups_.SetDefault("media-default=iso_a4_210x297mm"));
  ASSERT_TRUE(cups_.SetDefault("printer-resolution-default=1200x600dpi"));
  WriteLayout(layout);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  std::string job = PrintToTheQueue(cups_);
  ASSERT_FALSE(job.empty());
  ExpectFramedPageOnA4(job, 600, layout);
}

INSTANTIATE_TEST_SUITE_P(Methods, PrintToCups, ::testing::Values(0, 2));

}  // namespace
