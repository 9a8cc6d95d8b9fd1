// A print service that takes connections and never finishes an answer, saying nothing or a
// byte at a time: the printer lookup ends by its deadline, Quit does not wait for it, and a
// job sent there ends by its own deadline in a box while the program's windows are served.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/run_process.h"
#include "backend/cups/connection.h"
#include "commdlg/print_failure.h"
#include "common/cups_scheduler.h"
#include "common/stalling_server.h"
#include "core/contracts.h"
#include "dialogs/print_fixture.h"

namespace {

using tbw::commdlg::PrintDialogNow;
using tbw::commdlg::PrintFailureNow;

constexpr char kQuitRoleVar[] = "TB_STALL_QUIT_ROLE";

struct Stall {
  const char *name;
  StallingServer::Mode mode;
};
void PrintTo(const Stall &s, std::ostream *os) { *os << s.name; }
const Stall kStalls[] = {{"Silent", StallingServer::kSilent},
                         {"Trickling", StallingServer::kTrickle}};

class PrintStall : public PrintTest, public ::testing::WithParamInterface<Stall> {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    server_.emplace(GetParam().mode);
    ASSERT_FALSE(server_->address().empty());
    setenv("HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    PrintTest::TearDown();
    tbw::cups::SetLookupLimit(std::chrono::seconds(10));
    tbw::cups::SetJobLimit(std::chrono::seconds(30));
  }
  void UseStallingServer() { setenv("CUPS_SERVER", server_->address().c_str(), 1); }

  std::optional<StallingServer> server_;
};

TEST_P(PrintStall, TheLookupEndsByItsDeadlineAndLeavesSaveAsPdf) {
  UseStallingServer();
  tbw::cups::SetLookupLimit(std::chrono::milliseconds(500));
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::PressKey('P');
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000)) << "the lookup ended";
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(std::vector<std::string>{"Save as PDF"}, PrintDialogNow().entries);
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
}

// The child, on the parent's stalling service (which outlives it): the Print dialog opened
// and closed while the lookup still waits, then Quit; the process must end by itself.
// Skipped in a normal run.
TEST_P(PrintStall, QuitRole) {
  if (!std::getenv(kQuitRoleVar)) GTEST_SKIP() << "run by the Quit test only";
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::PressKey('P');
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_TRUE(PrintDialogNow().looking);
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::TypeChar('q');
  EXPECT_EQ(0, PassEndingScreen());
}

TEST_P(PrintStall, QuitDoesNotWaitForTheLookup) {
  const std::string filter =
      "--gtest_filter=" +
      std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
      ".QuitRole/" + GetParam().name;
  UseStallingServer();
  EXPECT_EQ(0, apptest::RunProcess({"/proc/self/exe", filter}, {std::string(kQuitRoleVar) + "=1"}))
      << "the program's exit code (-1: it had not ended after 30 s)";
}

// The queue is found on a real scheduler; the job then meets the stalling service.
TEST_P(PrintStall, AJobEndsByItsDeadlineInABoxWhileTheWindowsAreServed) {
  CupsScheduler cups;
  ASSERT_TRUE(cups.Start()) << cups.error();
  setenv("HOME", dir_.c_str(), 1);
  tbw::cups::SetJobLimit(std::chrono::milliseconds(1000));
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  std::vector<BYTE> page(lpDib, lpDib + PageWidth() * PageHeight());
  tbh::PressKey('P');
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(0, PrintDialogNow().selected);
  UseStallingServer();
  tbh::PressKey(VK_RETURN);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::atomic<bool> served{false};
  tbw::PostLayerTask([&served] { served = true; });
  for (int i = 0; i < 100 && !served; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(served) << "the program's thread took a message while the job was sent";
  for (int i = 0; i < 400 && !PrintFailureNow().open; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_TRUE(PrintFailureNow().open) << "the box, once the job's time ran out";
  EXPECT_EQ("The picture could not be printed.\n\nThe print service did not answer.",
            PrintFailureNow().text);
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(0, bDialogUp);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
  EXPECT_EQ(page, std::vector<BYTE>(lpDib, lpDib + PageWidth() * PageHeight()));
}

INSTANTIATE_TEST_SUITE_P(Services, PrintStall, ::testing::ValuesIn(kStalls),
                         [](const auto &i) { return std::string(i.param.name); });

}  // namespace
