// Start-up and the end: quitting saves the page and restores the display, the timer failure
// box, a machine that refuses the display mode, and a second copy of the program.
#include <cstdlib>

#include "app_fixture.h"
#include "platform/kernel/private_dir.h"
#include "run_process.h"

namespace {

using LifecycleTest = AppTest;

// Marks the second copy that the lock test starts: this test program run again.
constexpr char kSecondCopyVar[] = "TB_APP_SECOND_COPY";
constexpr int kSecondCopyRan = 42;

TEST_F(LifecycleTest, QuitButtonSavesThePageRestoresTheDisplayAndEndsWithZero) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  EXPECT_TRUE(tbh::DisplayModeSet());
  tbh::PressKey(VK_NEXT);  // to page 1, so that the save goes to its own file
  ASSERT_TRUE(tbh::WaitIdle());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  *PagePixel(x, y) = 57;
  tbh::Click(12 + 48, 12 + 22);
  EXPECT_EQ(0, PassEndingScreen());
  EXPECT_EQ(57, apptest::SavedPixel("BUSHBABY.TB3", x, y));
  EXPECT_FALSE(tbh::DisplayModeSet());
  EXPECT_FALSE(IsWindow(hwndMain));
  EXPECT_EQ(nullptr, lpDib);  // every buffer released
  EXPECT_EQ(nullptr, hbmTopBottom);
  EXPECT_EQ(nullptr, hbmBtnUp[0]);
  EXPECT_TRUE(tbh::MessageBoxes().empty());
}

TEST_F(LifecycleTest, AClosedWindowKeepsTheColouringToo) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  *PagePixel(x, y) = 57;
  PostMessageA(hwndMain, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, PassEndingScreen());
  EXPECT_EQ(57, apptest::SavedPixel("BAT.TB3", x, y));
  EXPECT_FALSE(tbh::DisplayModeSet());
}

TEST_F(LifecycleTest, ATimerThatCannotStartGivesOneWarningAndACleanEnd) {
  tbh::FailSetTimer(true);
  tbh::AnswerMessageBoxes({IDOK});
  tbh::StartProgram();
  EXPECT_EQ(0, tbh::JoinProgram());
  const std::vector<tbh::BoxRecord> boxes = tbh::MessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Start Up", boxes[0].caption);
  EXPECT_EQ("Could not start timer.", boxes[0].text);
  EXPECT_EQ(unsigned{MB_ICONWARNING}, boxes[0].type);
  EXPECT_FALSE(IsWindowVisible(hwndMain));  // never shown
  EXPECT_FALSE(tbh::DisplayModeSet());
  EXPECT_EQ(nullptr, lpDib);
}

TEST_F(LifecycleTest, AMachineThatRefusesTheModeStillRunsTheProgram) {
  tbh::SetDisplayModeAllowed(false);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  EXPECT_FALSE(tbh::DisplayModeSet());
  RECT rc;
  GetWindowRect(hwndMain, &rc);
  EXPECT_EQ(0, rc.left);
  EXPECT_EQ(0, rc.top);
  EXPECT_EQ(800, rc.right);
  EXPECT_EQ(600, rc.bottom);
  tbh::TypeChar('q');
  EXPECT_EQ(0, PassEndingScreen());
}

TEST_F(LifecycleTest, WithNoUsablePageTheProgramSaysSoAndEnds) {
  for (const auto &e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(e.path());
  tbh::AnswerMessageBoxes(std::vector<int>(7, IDOK));
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  tbh::PressKey(VK_RETURN);
  EXPECT_EQ(0, tbh::JoinProgram());
  const std::vector<tbh::BoxRecord> boxes = tbh::MessageBoxes();
  ASSERT_EQ(7u, boxes.size());
  EXPECT_EQ("The file BAT.TB3 is missing.", boxes[0].text);
  EXPECT_EQ("All of the tintabel pages are missing or damaged. The program is unusable.",
            boxes[6].text);
  EXPECT_FALSE(tbh::DisplayModeSet());
  EXPECT_EQ(nullptr, lpDib);
  // The main buttons' creation was still queued: after the end it creates nothing.
  EXPECT_FALSE(IsWindow(hwndMain));
  EXPECT_EQ(nullptr, CommandButtons[1].hwnd);
  EXPECT_EQ(nullptr, hbmBtnUp[0]);
  EXPECT_EQ(nullptr, hbmBtnDown[5]);
}

// The same, each box answered by a key in its own loop, as a child would: the main screen
// is painted under the boxes, and the input discard at the end of that paint meets the
// quit request (which PeekMessage hands out whatever the filter); the program still ends.
TEST_F(LifecycleTest, WithNoUsablePageTheBoxesAnsweredByHandEndTheProgram) {
  for (const auto &e : std::filesystem::directory_iterator(dir_)) std::filesystem::remove(e.path());
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  tbh::PressKey(VK_RETURN);
  int answered = 0;
  while (answered < 10 && tbh::WaitIdle() && tbh::MessageBoxOpen()) {
    tbh::PressKey(VK_RETURN);
    answered++;
  }
  EXPECT_EQ(7, answered);
  ASSERT_FALSE(tbh::WaitIdle()) << "the program still runs after its last box";
  EXPECT_EQ(0, tbh::JoinProgram());
  EXPECT_FALSE(IsWindow(hwndMain));
  EXPECT_EQ(nullptr, hbmBtnUp[0]);
}

TEST_F(LifecycleTest, AMissingFirstPageIsSkippedAndTheNextOneShown) {
  std::filesystem::remove(dir_ / "BAT.TB3");
  tbh::AnswerMessageBoxes({IDOK});
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_EQ(1u, tbh::MessageBoxes().size());
  EXPECT_EQ(1, nPage);
  const apptest::Bitmap titles = apptest::LoadArt("Titles");
  const std::vector<uint32_t> frame = tbh::Frame();
  EXPECT_EQ(0, apptest::Mismatches(frame, titles, 0, 10 * PageTitles[1], 140, 10, 330, 561));
  int badPage = 0;  // the page is on the screen although the box came before it was loaded
  for (int y = 0; y < PageHeight(); y += 7)
    for (int x = 0; x < PageWidth(); x += 7) {
      const RGBQUAD &c = bmiPage.bmiColors[*PagePixel(x, y)];
      if (frame[(70 + y) * 800 + 70 + x] != uint32_t(c.rgbRed << 16 | c.rgbGreen << 8 | c.rgbBlue))
        badPage++;
    }
  EXPECT_EQ(0, badPage);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
}

TEST_F(LifecycleTest, UnderTheBoxOfAMissingFirstPageTheMainWindowTakesNoInput) {
  std::filesystem::remove(dir_ / "BAT.TB3");
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_TRUE(tbh::MessageBoxOpen());
  EXPECT_FALSE(IsWindowEnabled(hwndMain));
  tbh::Click(480 + 26, 543 + 22);  // the Down button, behind the box
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::AnswerMessageBoxes({IDOK});
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_FALSE(tbh::MessageBoxOpen());
  EXPECT_EQ(1, nPage);  // the first page there is, not one stepped past meanwhile
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
  EXPECT_EQ(hwndMain, GetFocus());
}

// The second copy of the lock test below: this program run again with kSecondCopyVar set,
// so that it shares the first copy's window cell. Skipped in a normal run.
TEST(SecondCopyRole, WakesTheFirstCopyAndEndsWithoutAWindow) {
  if (!getenv(kSecondCopyVar)) GTEST_SKIP() << "run by the single-instance test only";
  static char cmdLine[] = "";
  int result = WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL);
  bool quiet = hwndMain == nullptr && !tbh::DisplayModeSet();
  std::_Exit(result == 0 && quiet ? kSecondCopyRan : 1);
}

TEST_F(LifecycleTest, ASecondCopyRestoresRaisesAndEnablesTheFirstAndEnds) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  // Minimise and disable the first copy's window, from its own thread.
  bool done = false;
  tbh::OnClockRead([&](uint32_t) {
    if (done) return;
    done = true;
    ShowWindow(hwndMain, SW_MINIMIZE);
    EnableWindow(hwndMain, FALSE);
  });
  tbh::PressKey(VK_NEXT);  // its press animation reads the clock; no dialog comes up
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::OnClockRead(nullptr);
  ASSERT_TRUE(IsIconic(hwndMain));
  ASSERT_FALSE(IsWindowEnabled(hwndMain));

  const std::string filter = "--gtest_filter=SecondCopyRole.*";
  EXPECT_EQ(kSecondCopyRan,
            apptest::RunProcess({"/proc/self/exe", filter}, {std::string(kSecondCopyVar) + "=1"}));
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_FALSE(IsIconic(hwndMain));
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
  EXPECT_EQ(hwndMain, GetForegroundWindow());
  EXPECT_EQ(SCREEN_MAIN, ScreenState);
}

// A box of the first copy keeps its main window shut: the wake raises the box and leaves
// the main window disabled, so that a click behind the box still steps no page.
TEST_F(LifecycleTest, UnderABoxTheWakeRaisesTheBoxAndLeavesTheMainWindowShut) {
  std::filesystem::remove(dir_ / "BAT.TB3");
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_TRUE(tbh::MessageBoxOpen());
  const HWND box = GetForegroundWindow();
  ASSERT_NE(hwndMain, box);
  tbh::SetAppActive(false);
  ASSERT_TRUE(tbh::WaitIdle());

  const std::string filter = "--gtest_filter=SecondCopyRole.*";
  EXPECT_EQ(kSecondCopyRan,
            apptest::RunProcess({"/proc/self/exe", filter}, {std::string(kSecondCopyVar) + "=1"}));
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(box, GetForegroundWindow()) << "the box is raised";
  EXPECT_FALSE(IsWindowEnabled(hwndMain));
  tbh::Click(480 + 26, 543 + 22);  // the Down button, behind the box
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::AnswerMessageBoxes({IDOK});
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(1, nPage) << "no page stepped under the box";
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
}

// No mutex can be had (here: the session's folder cannot be made, a file holds its name):
// another copy may be running unseen, so the program does not start. It says why on stderr
// and ends with 1, as without a display.
TEST_F(LifecycleTest, WithoutTheMutexTheProgramEndsWithOne) {
  const tbw::PrivateFolder *folder = tbw::PrivateDirectory();
  ASSERT_NE(nullptr, folder);
  const std::string session = "blocked" + std::to_string(getpid());
  const std::filesystem::path blocker =
      std::filesystem::path(folder->path).parent_path() / ("session-" + session);
  std::ofstream(blocker.string()) << "not a folder";
  const std::string program = std::string(TB_GEN_DIR) + "/../tintabel3";
  ASSERT_EQ(0, access(program.c_str(), X_OK)) << program << " has not been built";
  EXPECT_EQ(1, apptest::RunProcess({program}, {"TB_SESSION=" + session}));
  std::filesystem::remove(blocker);
}

TEST_F(LifecycleTest, TheProgramStartedAgainWhileOneRunsEndsAtOnceWithZero) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const std::vector<uint32_t> before = tbh::Frame();
  const std::string program = std::string(TB_GEN_DIR) + "/../tintabel3";
  ASSERT_EQ(0, access(program.c_str(), X_OK)) << program << " has not been built";
  EXPECT_EQ(0, apptest::RunProcess({program}, {}));
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_TRUE(tbh::ProgramRunning());
  EXPECT_TRUE(before == tbh::Frame());
}

// A close while the box of a page that failed to load is up saves nothing: the page in
// memory is still the one left, and the damaged file is not the place for it.
TEST_F(LifecycleTest, ACloseAfterAPageFailedToLoadWritesNoPageIntoItsFile) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const std::vector<uint8_t> damaged = {'T', 'B', 1, 2, 3};
  {
    std::ofstream f("BUSHBABY.TB3", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(damaged.data()), damaged.size());
  }
  tbh::PressKey(VK_NEXT);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_TRUE(tbh::MessageBoxOpen());
  EXPECT_EQ("This is not a tintabel page.", tbh::MessageBoxes().back().text);
  PostMessageA(hwndMain, WM_CLOSE, 0, 0);
  tbh::AnswerMessageBoxes(std::vector<int>(6, IDOK));
  for (int i = 0; i < 10 && tbh::WaitIdle(); i++) tbh::PressKey(VK_RETURN);  // the ending
  EXPECT_EQ(0, tbh::JoinProgram());
  EXPECT_EQ(damaged, ReadBytes("BUSHBABY.TB3"));
}

// What a save cut short by a kill left beside a page file goes at the next start, beside
// the file a linked page leads to as well; anything else stays.
TEST_F(LifecycleTest, TemporaryFilesOfCutShortSavesGoAtStartUp) {
  namespace fs = std::filesystem;
  fs::create_directory("real");
  fs::rename("KIWI.TB3", "real/KIWI.TB3");
  fs::create_symlink("real/KIWI.TB3", "KIWI.TB3");
  for (const char *name : {"BAT.TB3.tmp", "real/KIWI.TB3.tmp", "notes.tmp"}) {
    std::ofstream(name).put('x');
    fs::last_write_time(name, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  EXPECT_FALSE(fs::exists("BAT.TB3.tmp"));
  EXPECT_FALSE(fs::exists("real/KIWI.TB3.tmp"));
  EXPECT_TRUE(fs::exists("notes.tmp"));
  EXPECT_TRUE(fs::is_symlink("KIWI.TB3"));
}

}  // namespace
