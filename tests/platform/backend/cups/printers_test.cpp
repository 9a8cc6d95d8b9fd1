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
    tbw::backend::SheetGeometry g;
    tbw::cups::ThePrinters().Sheet("tbtest", &g, tbw::cups::LookupDeadline());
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
  std::vector<tbw::backend::Printers::Printer> list =
      tbw::cups::ThePrinters().List(tbw::cups::LookupDeadline());
  ASSERT_EQ(1u, list.size());
  EXPECT_EQ("tbtest", list[0].name);
  EXPECT_EQ("Test queue", list[0].label);
  EXPECT_TRUE(list[0].isDefault);
  // The queue says nothing of its paper: the locale's A4 at 300 dpi (Letter in the US).
  unsetenv("LC_ALL");
  unsetenv("LC_PAPER");
  setenv("LANG", "en_GB.UTF-8", 1);
  tbw::backend::SheetGeometry g;
  tbw::cups::ThePrinters().Sheet("tbtest", &g, tbw::cups::LookupDeadline());
  EXPECT_EQ(300, g.dpiX);
  EXPECT_EQ(2480, g.width);
  EXPECT_EQ(3508, g.height);
  setenv("LANG", "en_US.UTF-8", 1);
  tbw::cups::ThePrinters().Sheet("tbtest", &g, tbw::cups::LookupDeadline());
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
  for (const auto &p : tbw::cups::ThePrinters().List(tbw::cups::LookupDeadline()))
    labels.push_back(p.label);
  EXPECT_EQ((std::vector<std::string>{"Test queue",
                                      "B\xC3\xBCrodrucker K\xC3\xBC"
                                      "che",
                                      "Twin (twin_a)", "Twin (twin_b)"}),
            labels);
}

TEST_F(CupsPrinters, TheSheetFollowsTheQueuesDefaultPaperAndResolution) {
  ASSERT_TRUE(cups_.SetDefault("media-default=iso_a5_148x210mm"));
  ASSERT_TRUE(cups_.SetDefault("printer-resolution-default=600dpi"));
  tbw::backend::SheetGeometry g;
  tbw::cups::ThePrinters().Sheet("tbtest", &g, tbw::cups::LookupDeadline());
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
  tbw::backend::PrintSink *sink = tbw::gdi::GetDc(hdc)->printer->sink.get();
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
                                tbw::cups::SetJobLimit(std::chrono::milliseconds(300));
                                c.Freeze();
                                return true;
                              },
                              "The print service did not answer."}),
    [](const ::testing::TestParamInfo<Failure> &i) { return std::to_string(i.index); });

// A PostScript printer's description with one paper size, its margins and a resolution.
std::string Ppd(const std::string &paper, const std::string &imageableArea,
                const std::string &resolution) {
  return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
         "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TBTEST.PPD\"\n"
         "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"Test\"\n"
         "*ShortNickName: \"Test\"\n*NickName: \"Test\"\n*PSVersion: \"(3010.000) 0\"\n"
         "*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n"
         "*OpenUI *PageSize/Media Size: PickOne\n*DefaultPageSize: A4\n"
         "*PageSize A4/A4: \"<</PageSize[" +
         paper +
         "]>>setpagedevice\"\n*CloseUI: *PageSize\n"
         "*OpenUI *PageRegion: PickOne\n*DefaultPageRegion: A4\n"
         "*PageRegion A4/A4: \"<</PageSize[" +
         paper +
         "]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
         "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"" +
         imageableArea + "\"\n*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"" + paper +
         "\"\n"
         "*OpenUI *Resolution/Resolution: PickOne\n*DefaultResolution: " +
         resolution + "\n*Resolution " + resolution + ": \"\"\n*CloseUI: *Resolution\n";
}

// What queues report beyond reason becomes a sheet of 1 cm to 2 m, margins at least 0 and
// less than half the sheet, square pixels at the lower resolution.
struct AbsurdCase {
  const char *name;
  std::vector<std::string> defaults;  // queue options
  std::string ppd;                    // or a description
  tbw::backend::SheetGeometry expected;
};

void PrintTo(const AbsurdCase &c, std::ostream *os) { *os << c.name; }

class CupsAbsurdSheets : public CupsPrinters, public ::testing::WithParamInterface<AbsurdCase> {};

TEST_P(CupsAbsurdSheets, BecomeASaneSheetOfSquarePixels) {
  const AbsurdCase &c = GetParam();
  for (const std::string &o : c.defaults) ASSERT_TRUE(cups_.SetDefault(o)) << o;
  if (!c.ppd.empty()) {
    ASSERT_TRUE(cups_.UsePpd(c.ppd));
  }
  tbw::backend::SheetGeometry g;
  tbw::cups::ThePrinters().Sheet("tbtest", &g, tbw::cups::LookupDeadline());
  const tbw::backend::SheetGeometry &e = c.expected;
  EXPECT_EQ(e.dpiX, g.dpiX) << "dots per inch across";
  EXPECT_EQ(e.dpiY, g.dpiY) << "dots per inch down";
  EXPECT_EQ(e.physicalWidth, g.physicalWidth) << "sheet width, pixels";
  EXPECT_EQ(e.physicalHeight, g.physicalHeight) << "sheet height, pixels";
  EXPECT_EQ(e.offsetX, g.offsetX) << "left margin, pixels";
  EXPECT_EQ(e.offsetY, g.offsetY) << "top margin, pixels";
  EXPECT_EQ(e.width, g.width) << "printable width, pixels";
  EXPECT_EQ(e.height, g.height) << "printable height, pixels";
}

// 2 m at 486 dpi is 38268 pixels, 1 cm at 300 dpi 118; A4 (595 x 842 points) at 600 dpi
// 4958 x 7017.
INSTANTIATE_TEST_SUITE_P(
    Reports, CupsAbsurdSheets,
    ::testing::Values(AbsurdCase{"NineKilometres",
                                 {},
                                 Ppd("25511811 99213", "0 0 25511811 99213", "754x486dpi"),
                                 {38268, 38268, 486, 486, 38268, 38268, 0, 0}},
                      AbsurdCase{"AMillimetre",
                                 {},
                                 Ppd("3 6", "0 0 3 6", "300dpi"),
                                 {118, 118, 300, 300, 118, 118, 0, 0}},
                      AbsurdCase{"UnequalResolutions",
                                 {"media-default=iso_a4_210x297mm",
                                  "printer-resolution-default=1200x600dpi"},
                                 "",
                                 {4961, 7016, 600, 600, 4961, 7016, 0, 0}},
                      AbsurdCase{"UnequalResolutionsOfADescription",
                                 {},
                                 Ppd("595 842", "0 0 595 842", "600x1200dpi"),
                                 {4958, 7017, 600, 600, 4958, 7017, 0, 0}},
                      AbsurdCase{"NegativeMarginsBeyondTheSheet",
                                 {},
                                 Ppd("595 842", "-50000000 -50000000 50000595 50000842", "2400dpi"),
                                 {19833, 28067, 2400, 2400, 19833, 28067, 0, 0}},
                      AbsurdCase{"MarginsWiderThanTheSheet",
                                 {},
                                 Ppd("595 842", "500 800 100 42", "300dpi"),
                                 {1, 2, 300, 300, 2479, 3508, 1239, 1753}}),
    [](const auto &i) { return std::string(i.param.name); });

}  // namespace
