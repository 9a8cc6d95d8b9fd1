// The system's printers through a real CUPS scheduler of the test's own: the list, the sheet,
// and a job that arrives at the queue's device with its title and drawing.
#include <gtest/gtest.h>

#include <functional>

#include "backend/cups/connection.h"
#include "backend/cups/cups.h"
#include "common/cups_scheduler.h"
#include "common/pdf_raster.h"
#include "gdi/objects.h"
#include "gdi/printer.h"
#include "winapi.h"

namespace {

class CupsPrinters : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(cups_.Start()) << cups_.error(); }

  // A printer DC for the test queue, as the Print dialog makes it.
  HDC QueueDc() {
    auto page = std::make_unique<tbw::gdi::PrinterPage>();
    tbw::gdi::SheetGeometry g;
    tbw::cups::ThePrinters().Sheet("tbtest", &g);
    page->width = g.width;
    page->height = g.height;
    page->dpiX = g.dpiX;
    page->dpiY = g.dpiY;
    page->physicalWidth = g.physicalWidth;
    page->physicalHeight = g.physicalHeight;
    page->sink = tbw::cups::ThePrinters().OpenJob("tbtest");
    return tbw::gdi::CreatePrinterDcObject(std::move(page));
  }

  CupsScheduler cups_;
};

const DOCINFOA kDoc = {sizeof(DOCINFOA), "Tintabel: Printing", nullptr, nullptr, 0};

TEST_F(CupsPrinters, TheQueueIsListedAndItsSheetFallsBackToThreeHundredDpi) {
  std::vector<tbw::backend::Printers::Printer> list = tbw::cups::ThePrinters().List();
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ("tbtest", list[0].name);
  EXPECT_EQ("Test queue", list[0].label);
  EXPECT_TRUE(list[0].isDefault);
  // The queue says nothing of its paper: the locale's A4 at 300 dpi (Letter in the US).
  unsetenv("LC_ALL");
  unsetenv("LC_PAPER");
  setenv("LANG", "en_GB.UTF-8", 1);
  tbw::gdi::SheetGeometry g;
  tbw::cups::ThePrinters().Sheet("tbtest", &g);
  EXPECT_EQ(300, g.dpiX);
  EXPECT_EQ(2480, g.width);
  EXPECT_EQ(3508, g.height);
  setenv("LANG", "en_US.UTF-8", 1);
  tbw::cups::ThePrinters().Sheet("tbtest", &g);
  EXPECT_EQ(2550, g.width);
  EXPECT_EQ(3300, g.height);
}

// Printers are shown by their descriptions as written (the scheduler speaks UTF-8), told
// apart by their queue names only where two share one.
TEST_F(CupsPrinters, PrintersAreShownByTheirDescriptions) {
  ASSERT_TRUE(cups_.AddQueue("kueche",
                             "B\xC3\xBCrodrucker K\xC3\xBC"
                             "che"));
  ASSERT_TRUE(cups_.AddQueue("twin_a", "Twin"));
  ASSERT_TRUE(cups_.AddQueue("twin_b", "Twin"));
  std::vector<std::string> labels;
  for (const auto &p : tbw::cups::ThePrinters().List()) labels.push_back(p.label);
  EXPECT_EQ((std::vector<std::string>{"Test queue",
                                      "B\xC3\xBCrodrucker K\xC3\xBC"
                                      "che",
                                      "Twin (twin_a)", "Twin (twin_b)"}),
            labels);
}

TEST_F(CupsPrinters, TheSheetFollowsTheQueuesDefaultPaperAndResolution) {
  ASSERT_TRUE(cups_.SetDefault("media-default=iso_a5_148x210mm"));
  ASSERT_TRUE(cups_.SetDefault("printer-resolution-default=600dpi"));
  tbw::gdi::SheetGeometry g;
  tbw::cups::ThePrinters().Sheet("tbtest", &g);
  EXPECT_EQ(600, g.dpiX);
  EXPECT_EQ(600, g.dpiY);
  EXPECT_EQ(3496, g.physicalWidth);   // 148 mm
  EXPECT_EQ(4961, g.physicalHeight);  // 210 mm
}

TEST_F(CupsPrinters, AJobArrivesWithItsTitleAndDrawing) {
  HDC hdc = QueueDc();
  ASSERT_GT(StartDocA(hdc, &kDoc), 0);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_TRUE(PatBlt(hdc, 300, 600, 900, 1200, BLACKNESS));
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  DeleteDC(hdc);
  std::vector<std::string> jobs = cups_.WaitForJobs(1);
  ASSERT_EQ(1u, jobs.size());
  EXPECT_EQ("Tintabel: Printing", cups_.TitleOf(jobs[0]));
  tbw::Surface s = pdft::Rasterise(jobs[0], 75);  // a quarter of the device's resolution
  ASSERT_GT(s.width, 0);
  EXPECT_EQ(0u, s.Row(150 + 10)[75 + 10]);
  EXPECT_EQ(0xFFFFFFu, s.Row(150 - 10)[75 - 10]);
  EXPECT_EQ(0xFFFFFFu, s.Row(450 + 10)[300 + 10]);
}

// A job the scheduler does not print makes EndDoc fail, the sink says why in the scheduler's
// words (or ours where it has none), and nothing reaches the device.
struct Failure {
  const char *what;
  std::function<bool(CupsScheduler &)> make;
  const char *reason;
};

void PrintTo(const Failure &f, std::ostream *os) { *os << f.what; }

class FailingJobs : public CupsPrinters, public ::testing::WithParamInterface<Failure> {};

TEST_P(FailingJobs, EndDocFailsWithTheReason) {
  const Failure &f = GetParam();
  HDC hdc = QueueDc();
  ASSERT_TRUE(hdc);
  tbw::gdi::PrintSink *sink = tbw::gdi::GetDc(hdc)->printer->sink.get();
  ASSERT_GT(StartDocA(hdc, &kDoc), 0);
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_TRUE(f.make(cups_)) << f.what;
  EXPECT_LE(EndDoc(hdc), 0) << f.what;
  EXPECT_EQ(f.reason, sink->FailureReason()) << f.what;
  DeleteDC(hdc);
  cups_.Thaw();
  EXPECT_TRUE(cups_.WaitForJobs(1, 1).empty()) << f.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailingJobs,
    ::testing::Values(Failure{"the queue is gone", [](CupsScheduler &c) { return c.RemoveQueue(); },
                              "The printer or class does not exist."},
                      Failure{"the queue refuses jobs",
                              [](CupsScheduler &c) { return c.Reject("Out of toner"); },
                              "Out of toner"},
                      Failure{"the printer is stopped",
                              [](CupsScheduler &c) { return c.StopQueue("Lid open"); }, "Lid open"},
                      Failure{"the device fails and the job is aborted",
                              [](CupsScheduler &c) { return c.BreakDevice(); },
                              "The paper tray is empty"},
                      Failure{"the scheduler stops answering",
                              [](CupsScheduler &c) {
                                tbw::cups::SetWaitLimit(std::chrono::milliseconds(300));
                                c.Freeze();
                                return true;
                              },
                              "The print service did not answer."}),
    [](const ::testing::TestParamInfo<Failure> &i) { return std::to_string(i.index); });

}  // namespace
