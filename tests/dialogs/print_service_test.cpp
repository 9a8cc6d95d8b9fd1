// The Print dialog and the print job against a real CUPS scheduler of the test's own that is
// silent, refuses or fails: the dialog is up at once and answers the keys throughout, the
// printers come in when the scheduler answers, a failed job says why in a box, and the
// program goes on with its page untouched.
#include <atomic>
#include <chrono>
#include <thread>

#include "backend/cups/connection.h"
#include "commdlg/print_failure.h"
#include "common/cups_scheduler.h"
#include "core/contracts.h"
#include "dialogs/print_fixture.h"

namespace {

using tbw::commdlg::PrintDialogNow;
using tbw::commdlg::PrintDialogState;
using tbw::commdlg::PrintFailureNow;

const std::vector<std::string> kLooking = {"Looking for printers...", "Save as PDF"};
const std::vector<std::string> kListed = {"Test queue", "Save as PDF"};

class PrintService : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ASSERT_TRUE(cups_.Start()) << cups_.error();
  }
  void TearDown() override {
    cups_.Thaw();
    PrintTest::TearDown();
    tbw::cups::SetLookupLimit(std::chrono::seconds(10));
    tbw::cups::SetJobLimit(std::chrono::seconds(30));
  }

  // P, and the dialog as it is once the program waits again.
  PrintDialogState OpenDialog() {
    tbh::PressKey('P');
    EXPECT_TRUE(tbh::WaitIdle());
    return PrintDialogNow();
  }

  std::vector<BYTE> Page() { return std::vector<BYTE>(lpDib, lpDib + PageWidth() * PageHeight()); }

  CupsScheduler cups_;
};

TEST_F(PrintService, TheDialogIsUpAtOnceAndAnswersTheKeysWhileTheServiceIsSilent) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  cups_.Freeze();
  PrintDialogState d = OpenDialog();
  ASSERT_TRUE(d.open) << "the dialog while the print service is silent";
  EXPECT_TRUE(d.looking);
  EXPECT_EQ(kLooking, d.entries);
  EXPECT_EQ(0, d.selected);
  tbh::PressKey(VK_DOWN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(1, PrintDialogNow().selected) << "Down while looking";
  tbh::PressKey(VK_UP);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(0, PrintDialogNow().selected) << "Up while looking";
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_FALSE(PrintDialogNow().open) << "Esc while looking";
  EXPECT_EQ(0, bDialogUp);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
}

TEST_F(PrintService, ThePrintersComeInWhenTheServiceAnswersAndEnterOnTheLookingRowPrints) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  cups_.Freeze();
  ASSERT_EQ(kLooking, OpenDialog().entries);
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_TRUE(PrintDialogNow().open) << "Enter while looking waits for the default printer";
  cups_.Thaw();
  std::vector<std::string> jobs = cups_.WaitForJobs(1);
  EXPECT_EQ(1u, jobs.size()) << "the job on the default printer, once it was found";
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_FALSE(PrintDialogNow().open);
  EXPECT_EQ(0, PrintFailureNow().shown);
}

TEST_F(PrintService, TheChoiceStaysOnSaveAsPdfWhenThePrintersComeIn) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  cups_.Freeze();
  ASSERT_EQ(kLooking, OpenDialog().entries);
  tbh::PressKey(VK_DOWN);
  ASSERT_TRUE(tbh::WaitIdle());
  cups_.Thaw();
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  ASSERT_TRUE(tbh::WaitIdle());
  PrintDialogState d = PrintDialogNow();
  EXPECT_EQ(kListed, d.entries);
  EXPECT_EQ(1, d.selected);
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
}

// However long the service's own waits: the looking row gives way after five seconds, and
// printers that answer later still come in, the choice staying where it was.
TEST_F(PrintService, TheLookingRowGivesWayAfterFiveSecondsAndLatePrintersStillComeIn) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  cups_.Freeze();
  ASSERT_EQ(kLooking, OpenDialog().entries);
  tbh::Advance(4000);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(kLooking, PrintDialogNow().entries) << "after 4 s";
  tbh::Advance(1000);
  ASSERT_TRUE(tbh::WaitIdle());
  PrintDialogState d = PrintDialogNow();
  EXPECT_EQ(std::vector<std::string>{"Save as PDF"}, d.entries) << "after 5 s";
  EXPECT_FALSE(d.looking);
  EXPECT_EQ(0, d.selected);
  cups_.Thaw();
  for (int i = 0; i < 400 && PrintDialogNow().entries != kListed; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(tbh::WaitIdle());
  d = PrintDialogNow();
  EXPECT_EQ(kListed, d.entries) << "the printers that answered late";
  EXPECT_EQ(1, d.selected) << "still on Save as PDF";
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
}

TEST_F(PrintService, AServiceThatNeverAnswersLeavesSaveAsPdf) {
  tbw::cups::SetLookupLimit(std::chrono::milliseconds(300));
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  cups_.Freeze();
  tbh::PressKey('P');
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  ASSERT_TRUE(tbh::WaitIdle());
  PrintDialogState d = PrintDialogNow();
  EXPECT_EQ(std::vector<std::string>{"Save as PDF"}, d.entries);
  EXPECT_EQ(0, d.selected);
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
}

// Enter on the looking row when no printer comes: nothing is printed or saved unasked; the
// dialog stays, on Save as PDF.
TEST_F(PrintService, EnterWhileLookingWithNoPrinterFoundLeavesTheChoiceToTheChild) {
  tbw::cups::SetLookupLimit(std::chrono::milliseconds(300));
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  cups_.Freeze();
  ASSERT_EQ(kLooking, OpenDialog().entries);
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  ASSERT_TRUE(tbh::WaitIdle());
  PrintDialogState d = PrintDialogNow();
  EXPECT_TRUE(d.open);
  EXPECT_EQ(std::vector<std::string>{"Save as PDF"}, d.entries);
  EXPECT_EQ(0, d.selected);
  EXPECT_EQ(0, PrintFailureNow().shown);
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_FALSE(PrintDialogNow().open);
}

TEST_F(PrintService, OnePrintAsksForTheDestinationsOnce) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const int before = cups_.Requests("CUPS-Get-Printers");
  tbh::PressKey('P');
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(1u, cups_.WaitForJobs(1).size());
  EXPECT_EQ(1, cups_.Requests("CUPS-Get-Printers") - before);
}

// The program's windows are served while the job waits on a silent scheduler, and the job
// ends, bounded, in a box.
TEST_F(PrintService, TheWindowsAreServedWhileAJobWaitsOnASilentService) {
  tbw::cups::SetJobLimit(std::chrono::milliseconds(1500));
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  std::vector<BYTE> page = Page();
  tbh::PressKey('P');
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  ASSERT_TRUE(tbh::WaitIdle());
  cups_.Freeze();
  tbh::PressKey(VK_RETURN);
  std::atomic<bool> served{false};
  // Once the job is under way, a task for the program's thread must still be run.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tbw::PostLayerTask([&served] { served = true; });
  for (int i = 0; i < 100 && !served; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(served) << "the program's thread took a message while the job was sent";
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_TRUE(PrintFailureNow().open);
  EXPECT_EQ("The picture could not be printed.\n\nThe print service did not answer.",
            PrintFailureNow().text);
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(page, Page());
}

// A job that the scheduler does not print: a box in the program's name says so and why;
// after OK the program goes on, its page as it was.
struct Refusal {
  const char *what;
  std::function<bool(CupsScheduler &)> make;
  const char *reason;
};
void PrintTo(const Refusal &r, std::ostream *os) { *os << r.what; }

class FailedPrint : public PrintService, public ::testing::WithParamInterface<Refusal> {};

TEST_P(FailedPrint, ABoxSaysWhyAndTheProgramGoesOn) {
  const Refusal &r = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  std::vector<BYTE> page = Page();
  ASSERT_TRUE(r.make(cups_));
  tbh::PressKey('P');
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  tbw::commdlg::PrintFailureState box = PrintFailureNow();
  ASSERT_TRUE(box.open) << r.what;
  EXPECT_EQ("Tintabel 3", box.title);
  EXPECT_EQ(std::string("The picture could not be printed.\n\n") + r.reason, box.text);
  EXPECT_TRUE(cups_.WaitForJobs(1, 1).empty()) << "nothing reached the device";
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_FALSE(PrintFailureNow().open);
  EXPECT_EQ(0, bDialogUp);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
  EXPECT_EQ(page, Page());
  // The program goes on: a click fills.
  tbh::Click(400, 300);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_NE(page, Page());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedPrint,
    ::testing::Values(Refusal{"refused", [](CupsScheduler &c) { return c.Reject("Out of toner"); },
                              "Out of toner"},
                      Refusal{"stopped", [](CupsScheduler &c) { return c.StopQueue("Lid open"); },
                              "Lid open"},
                      Refusal{"aborted", [](CupsScheduler &c) { return c.BreakDevice(); },
                              "The paper tray is empty"},
                      Refusal{"held", [](CupsScheduler &c) { return c.JamDevice(); }, "Paper jam"}),
    [](const ::testing::TestParamInfo<Refusal> &i) { return std::string(i.param.what); });

}  // namespace
