// The end of the session: SIGTERM, SIGHUP and SIGINT reach the program as Windows' session
// end (WM_QUERYENDSESSION, WM_ENDSESSION). The page is saved and the process ends with 0
// without the ending screen, whatever is up: a dialog, a box, the Print dialog, a fill or a
// wipe (which is finished first, at once). Each case runs the program in a child process,
// which the signal ends.
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "app_fixture.h"
#include "core/contracts.h"
#include "kernel/file_faults.h"
#include "page/animation_lock.h"
#include "run_process.h"

namespace {

using SessionEndTest = AppTest;

constexpr char kCaseVar[] = "TB_SESSION_END_CASE";
constexpr char kDirVar[] = "TB_SESSION_END_DIR";
constexpr char kSignalVar[] = "TB_SESSION_END_SIGNAL";
constexpr int kNotEnded = 3;
constexpr BYTE kColouring = 57;
// Each flush to the disk on a slow card or stick; a save makes two.
constexpr int kSlowFlushMs = 1000;

// How many pixels of the page file hold colour index `index`.
int CountIndex(const std::string &file, int index) {
  const std::vector<uint8_t> b = ReadBytes(file);
  if (b.size() < 54) return -1;
  const uint32_t offBits = apptest::Field<uint32_t>(b, 10);
  const size_t pixels =
      static_cast<size_t>(apptest::Field<int32_t>(b, 18)) * apptest::Field<int32_t>(b, 22);
  int n = 0;
  for (size_t i = offBits; i < offBits + pixels && i < b.size(); i++) n += b[i] == index;
  return n;
}

void SendSignal() { kill(getpid(), std::atoi(std::getenv(kSignalVar))); }

// Raises the signal once, from the program's thread, as soon as `due` says so.
void SignalWhen(std::function<bool()> due) {
  auto sent = std::make_shared<bool>(false);
  tbh::OnClockRead([sent, due](uint32_t) {
    if (*sent || !due()) return;
    *sent = true;
    SendSignal();
  });
}

void Step(std::function<void()> input) {
  input();
  ASSERT_TRUE(tbh::WaitIdle());
}

// The child: the program at the main screen of the parent's folder, every blank pixel of the
// first page coloured, the case's dialog or box or animation up, then the signal. Skipped
// in a normal run.
TEST(SessionEndRole, TheSignalEndsTheProgramWhateverIsUp) {
  const char *which = std::getenv(kCaseVar);
  if (!which) GTEST_SKIP() << "run by the session end tests only";
  const std::string scenario = which;
  tbh::Reset();
  ASSERT_EQ(0, chdir(std::getenv(kDirVar)));
  tbh::WatchSessionEndSignals();
  tbh::StartProgram();
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_NO_FATAL_FAILURE(Step([] { tbh::PressKey(VK_RETURN); }));
  ASSERT_EQ(SCREEN_MAIN, ScreenState);
  for (int y = 0; y < PageHeight(); y++)
    for (int x = 0; x < PageWidth(); x++)
      if (*PagePixel(x, y) == BLANK_INDEX) *PagePixel(x, y) = kColouring;

  if (scenario == "info" || scenario == "about" || scenario == "options") {
    ASSERT_NO_FATAL_FAILURE(Step([] { tbh::TypeChar('i'); }));
    if (scenario == "about") {
      ASSERT_NO_FATAL_FAILURE(Step([] { tbh::TypeChar('a'); }));
    }
    if (scenario == "options") {
      ASSERT_NO_FATAL_FAILURE(Step([] { tbh::TypeChar('p'); }));
    }
    ASSERT_NE(0, bDialogUp);
  } else if (scenario == "print") {
    ASSERT_NO_FATAL_FAILURE(Step([] { tbh::TypeChar('p'); }));
    ASSERT_NE(hwndMain, GetActiveWindow()) << "the Print dialog is up";
  } else if (scenario == "box") {
    std::ofstream("BUSHBABY.TB3", std::ios::binary | std::ios::trunc) << "TB";
    ASSERT_NO_FATAL_FAILURE(Step([] { tbh::PressKey(VK_NEXT); }));
    ASSERT_TRUE(tbh::MessageBoxOpen());
  } else if (scenario == "fill") {
    int x = 0, y = 0;
    for (y = 200; y < PageHeight() && *PagePixel(300, y) != kColouring; y++) {
    }
    x = 300;
    // Once the fill has painted its first point.
    SignalWhen([x, y] { return bAnimating && *PagePixel(x, y) != kColouring; });
    tbh::Click(70 + x, 70 + y);
  } else if (scenario == "disk-full") {
    tbw::InjectFileFault(1, tbw::FileFault::kFail, ERROR_DISK_FULL);
  } else if (scenario == "slow-disk") {
    tbw::SlowFileFlushes(kSlowFlushMs);
  } else if (scenario == "wipe") {
    SignalWhen([] { return bAnimating != 0; });
    tbh::TypeChar('c');
  }
  if (scenario != "fill" && scenario != "wipe") SendSignal();
  std::this_thread::sleep_for(std::chrono::milliseconds(tbw::kSessionEndGraceMs + 5000));
  std::_Exit(kNotEnded);
}

int RunCase(const std::string &scenario, int sig) {
  return apptest::RunProcess({"/proc/self/exe", "--gtest_filter=SessionEndRole.*"},
                             {std::string(kCaseVar) + "=" + scenario,
                              std::string(kDirVar) + "=" + std::filesystem::current_path().string(),
                              std::string(kSignalVar) + "=" + std::to_string(sig)});
}

// The colouring of every blank pixel, as a whole save of it gives it in the file.
int SavedColouring() {
  const std::vector<uint8_t> seeded = ReadBytes("BAT.TB3");
  EXPECT_EQ(0, CountIndex("BAT.TB3", kColouring));
  EXPECT_EQ(0, RunCase("main", SIGTERM));
  const int coloured = CountIndex("BAT.TB3", kColouring);
  EXPECT_GT(coloured, 0);
  WriteBytes("BAT.TB3", seeded);
  return coloured;
}

TEST_F(SessionEndTest, EachSignalSavesThePageAndEndsWithZero) {
  const int coloured = SavedColouring();
  const std::vector<uint8_t> seeded = ReadBytes("BAT.TB3");
  for (int sig : {SIGHUP, SIGINT}) {
    EXPECT_EQ(0, RunCase("main", sig)) << "signal " << sig;
    EXPECT_EQ(coloured, CountIndex("BAT.TB3", kColouring)) << "signal " << sig;
    WriteBytes("BAT.TB3", seeded);
  }
}

TEST_F(SessionEndTest, WithADialogOrABoxUpThePageIsSavedAndTheProgramEnds) {
  const int coloured = SavedColouring();
  const std::vector<uint8_t> seeded = ReadBytes("BAT.TB3");
  for (const char *scenario : {"info", "about", "options", "box", "print"}) {
    EXPECT_EQ(0, RunCase(scenario, SIGTERM)) << scenario;
    EXPECT_EQ(coloured, CountIndex("BAT.TB3", kColouring)) << scenario;
    WriteBytes("BAT.TB3", seeded);
  }
}

// A session end waits for no one: a save that fails then puts up no box.
TEST_F(SessionEndTest, ASaveThatFailsThenEndsTheProgramWithoutABox) {
  const std::vector<uint8_t> seeded = ReadBytes("BAT.TB3");
  EXPECT_EQ(0, RunCase("disk-full", SIGTERM));
  EXPECT_EQ(seeded, ReadBytes("BAT.TB3")) << "the page file as it was";
}

// A save on a slow disk takes longer than a program that hangs would be given: it is waited
// for, and the process ends with 0 once it is done, nothing of it left behind.
TEST_F(SessionEndTest, ASaveOnASlowDiskIsWaitedFor) {
  const int coloured = SavedColouring();
  EXPECT_EQ(0, RunCase("slow-disk", SIGTERM));
  EXPECT_EQ(coloured, CountIndex("BAT.TB3", kColouring));
  EXPECT_FALSE(std::filesystem::exists("BAT.TB3.tmp"));
}

// A fill or a wipe under way is finished at once and the finished page saved: the whole
// region in the fill's colour, with none of the colouring around it left beside it; the whole
// page wiped, and marked so.
TEST_F(SessionEndTest, DuringAFillOrAWipeThePageIsSavedFinished) {
  const std::vector<uint8_t> seeded = ReadBytes("BAT.TB3");
  EXPECT_EQ(0, RunCase("fill", SIGTERM));
  EXPECT_GT(CountIndex("BAT.TB3", 29), 0) << "the fill's colour";
  const std::vector<uint8_t> b = ReadBytes("BAT.TB3");
  const int w = apptest::Field<int32_t>(b, 18), h = apptest::Field<int32_t>(b, 22);
  const uint8_t *px = b.data() + apptest::Field<uint32_t>(b, 10);
  int frontier = 0;
  for (int i = 0; i < w * h; i++) {
    if (px[i] != 29) continue;
    const int x = i % w, y = i / w;
    frontier += (x > 0 && px[i - 1] == kColouring) + (x + 1 < w && px[i + 1] == kColouring) +
                (y > 0 && px[i - w] == kColouring) + (y + 1 < h && px[i + w] == kColouring);
  }
  EXPECT_EQ(0, frontier) << "pixels of the region left unfilled beside filled ones";
  WriteBytes("BAT.TB3", seeded);
  EXPECT_EQ(0, RunCase("wipe", SIGTERM));
  EXPECT_EQ(0, CountIndex("BAT.TB3", kColouring)) << "colouring the wipe had not reached";
  EXPECT_EQ(1, apptest::Field<uint16_t>(ReadBytes("BAT.TB3"), 6)) << "the page marked clear";
}

}  // namespace
