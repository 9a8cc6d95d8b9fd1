// The page list driven through the whole program: the first page, stepping with saving and
// skipping, the title strip, and the end when no page can be loaded.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base/globals.h"
#include "app/base/ids.h"
#include "harness/harness.h"
#include "kernel/file_faults.h"
#include "page/colours.h"
#include "page/gmem.h"
#include "page/page_file.h"
#include "page/page_list.h"
#include "common/bmp_file.h"
#include "common/program_dir.h"
#include "page_test_util.h"

namespace {

namespace fs = std::filesystem;

const char *const kFiles[6] = {"BAT.TB3",   "BUSHBABY.TB3", "KIWI.TB3",
                               "SNAIL.TB3", "WALRUS.TB3",   "BUY_ME3.TB3"};

std::string Missing(const char *file) { return std::string("The file ") + file + " is missing."; }
const char *const kUnusable =
    "All of the tintabel pages are missing or damaged. The program is unusable.";

// The Titles bitmap as the build wrote it, 0x00RRGGBB top-down.
std::vector<uint32_t> TitlesPixels() { return tbt::ReadArt("Titles").rgb; }

class PageList : public ProgramDirTest {
 protected:
  // Starts the program and leaves the intro for the main screen, which loads the first page.
  void StartAtMainScreen() {
    tbh::StartProgram();
    ASSERT_TRUE(tbh::WaitIdle());
    tbh::PressKey(VK_RETURN);
  }
  static void Command(int id) {
    PostMessageA(hwndMain, WM_COMMAND, id, 0);
    tbh::WaitIdle();
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const tbh::BoxRecord &b : tbh::MessageBoxes()) out.push_back(b.text);
    return out;
  }
  // The title strip on the screen is strip `strip` of the Titles bitmap.
  static void ExpectTitle(int strip) {
    static const std::vector<uint32_t> titles = TitlesPixels();
    int wrong = 0;
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 140; x++)
        wrong += tbh::Pixel(330 + x, 561 + y) != titles[(strip * 10 + y) * 140 + x];
    EXPECT_EQ(0, wrong) << "title strip " << strip;
  }
  // Colours a blank pixel of the page in memory, as a fill would.
  static void Paint() {
    for (int i = 0; i < PageWidth() * PageHeight(); i++)
      if (lpDib[i] == BLANK_INDEX) {
        lpDib[i] = 57;
        return;
      }
  }
  // The page area on the screen shows the page in memory, in its colour table's colours.
  static void ExpectPageShown() {
    int wrong = 0;
    for (int y = 0; y < PageHeight(); y += 7)
      for (int x = 0; x < PageWidth(); x += 7) {
        const RGBQUAD &q = bmiPage.bmiColors[*PagePixel(x, y)];
        wrong +=
            tbh::Pixel(70 + x, 70 + y) != uint32_t(q.rgbRed << 16 | q.rgbGreen << 8 | q.rgbBlue);
      }
    EXPECT_EQ(0, wrong);
  }
};

TEST_F(PageList, StepsBothWaysRoundTheSixPagesSavingTheOneLeft) {
  StartAtMainScreen();
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(0, nPage);
  ExpectTitle(3);
  EXPECT_EQ(38702u, fs::file_size("BAT.TB3")) << "still the line art: nothing saved yet";

  Command(ID_PAGEUP);
  EXPECT_EQ(5, nPage) << "up from the first page is the last";
  EXPECT_EQ(38702u, fs::file_size("BAT.TB3")) << "a page left as it was needs no save";
  ExpectTitle(0);
  ExpectPageShown();
  Command(ID_PAGEDOWN);
  EXPECT_EQ(0, nPage) << "down from the last page is the first";

  const int titles[6] = {3, 7, 29, 44, 48, 0};
  for (int step = 1; step <= 6; step++) {
    Paint();
    Command(ID_PAGEDOWN);
    ASSERT_EQ(step % 6, nPage);
    ExpectTitle(titles[nPage]);
    ExpectPageShown();
  }
  for (const char *f : kFiles) EXPECT_EQ(304678u, fs::file_size(f)) << f;
  EXPECT_TRUE(tbh::MessageBoxes().empty());
}

TEST_F(PageList, MissingPageIsSkippedWithItsBoxBothWays) {
  fs::remove("KIWI.TB3");
  StartAtMainScreen();
  ASSERT_TRUE(tbh::WaitIdle());
  Command(ID_PAGEDOWN);
  ASSERT_EQ(1, nPage);
  tbh::AnswerMessageBoxes({IDOK, IDOK});
  Command(ID_PAGEDOWN);
  EXPECT_EQ(3, nPage);
  ExpectTitle(44);
  Command(ID_PAGEUP);
  EXPECT_EQ(1, nPage);
  ExpectTitle(7);
  EXPECT_EQ((std::vector<std::string>{Missing("KIWI.TB3"), Missing("KIWI.TB3")}), BoxTexts());
}

TEST_F(PageList, MissingFirstPageStartsOnTheNext) {
  fs::remove("BAT.TB3");
  tbh::AnswerMessageBoxes({IDOK});
  StartAtMainScreen();
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ((std::vector<std::string>{Missing("BAT.TB3")}), BoxTexts());
  EXPECT_EQ(1, nPage);
  ExpectTitle(7);
  ExpectPageShown();
  EXPECT_EQ(hcurEdit, hcurCurrent) << "the painting cursor";
}

TEST_F(PageList, NoPageAtAllEndsTheProgramAfterTheBoxes) {
  for (const char *f : kFiles) fs::remove(f);
  tbh::AnswerMessageBoxes(std::vector<int>(7, IDOK));
  StartAtMainScreen();
  EXPECT_EQ(0, tbh::JoinProgram());
  std::vector<std::string> expected;
  for (const char *f : kFiles) expected.push_back(Missing(f));
  expected.push_back(kUnusable);
  EXPECT_EQ(expected, BoxTexts());
  EXPECT_EQ("Tintabel", tbh::MessageBoxes().back().caption);
  EXPECT_EQ(unsigned(MB_OK), tbh::MessageBoxes().back().type);
}

TEST_F(PageList, SteppingWhenNoPageLoadsAnyMoreEndsAfterOneTurn) {
  StartAtMainScreen();
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_EQ(0, nPage);
  // Every page file gone; where the current one was, a folder that no save can replace.
  for (const char *f : kFiles) fs::remove(f);
  fs::create_directories("BAT.TB3/keep");
  Paint();
  tbh::AnswerMessageBoxes(std::vector<int>(8, IDOK));
  PostMessageA(hwndMain, WM_COMMAND, ID_PAGEDOWN, 0);
  EXPECT_EQ(0, tbh::JoinProgram());
  const std::vector<std::string> texts = BoxTexts();
  ASSERT_EQ(8u, texts.size()) << "the failed save, one box for each of the six pages, the last";
  EXPECT_EQ(
      "The colouring could not be saved in the file BAT.TB3 because the file could not be "
      "written.",
      texts[0]);
  for (int i = 0; i < 5; i++) EXPECT_EQ(Missing(kFiles[i + 1]), texts[i + 1]);
  EXPECT_EQ(kUnusable, texts[7]);
}

// In a folder where nothing can be written, the first save of a page holding new colouring
// tells it in a box over the main window, once in the run; a page left as it was needs no save.
TEST_F(PageList, AFolderThatCannotBeWrittenIsToldOnceAtTheFirstSaveOfNewColouring) {
  std::vector<Bytes> seeded;
  for (const char *f : kFiles) seeded.push_back(ReadBytes(f));
  StartAtMainScreen();
  ASSERT_TRUE(tbh::WaitIdle());
  tbw::InjectFileFault(1, tbw::FileFault::kFail, ERROR_ACCESS_DENIED);
  Command(ID_PAGEDOWN);
  Command(ID_PAGEUP);
  EXPECT_TRUE(BoxTexts().empty()) << "pages left as they were";

  const std::string told =
      "The colouring could not be saved in the file BAT.TB3 because the file or its folder is "
      "read-only.";
  Paint();
  Command(ID_PAGEDOWN);
  ASSERT_TRUE(tbh::MessageBoxOpen());
  EXPECT_FALSE(IsWindowEnabled(hwndMain)) << "the box is the main window's";
  EXPECT_EQ((std::vector<std::string>{told}), BoxTexts());
  EXPECT_EQ("Tintabel", tbh::MessageBoxes().back().caption);
  EXPECT_EQ(unsigned(MB_ICONEXCLAMATION), tbh::MessageBoxes().back().type);
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(1, nPage) << "the step went on";
  EXPECT_TRUE(IsWindowEnabled(hwndMain));

  // Other pages coloured and left, and Quit on a coloured one: told once in the run.
  Paint();
  Command(ID_PAGEDOWN);
  Paint();
  Command(ID_PAGEUP);
  Paint();
  Command(ID_QUIT);
  EXPECT_EQ((std::vector<std::string>{told}), BoxTexts());
  for (int i = 0; i < 6; i++) EXPECT_EQ(seeded[i], ReadBytes(kFiles[i])) << kFiles[i];
  tbw::InjectFileFault(0, tbw::FileFault::kNone, 0);
  EXPECT_EQ(0, PassEndingScreen());
}

// Two boxes in one step, a failed save (a full disk: told for each page file) and then a
// missing page: a repaint of the main screen under either (restored from iconified, say)
// leaves the window shut to input, a click on Up does nothing, and each box still takes its
// key.
TEST_F(PageList, UnderEachBoxOfAStepTheMainWindowStaysShutAndTheBoxTakesItsKey) {
  StartAtMainScreen();
  ASSERT_TRUE(tbh::WaitIdle());
  const int keys[3] = {VK_RETURN, VK_SPACE, VK_ESCAPE};
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE("key " + std::to_string(keys[i]));
    const char *left = kFiles[2 * i], *missing = kFiles[2 * i + 1];
    ASSERT_EQ(2 * i, nPage);
    fs::remove(missing);
    const size_t before = tbh::MessageBoxes().size();
    Paint();
    tbw::InjectFileFault(1, tbw::FileFault::kFail, ERROR_DISK_FULL);
    Command(ID_PAGEDOWN);
    for (int box = 1; box <= 2; box++) {
      ASSERT_TRUE(tbh::MessageBoxOpen()) << "box " << box;
      ASSERT_EQ(before + box, tbh::MessageBoxes().size());
      InvalidateRect(hwndMain, nullptr, FALSE);
      ASSERT_TRUE(tbh::WaitIdle());
      EXPECT_FALSE(IsWindowEnabled(hwndMain)) << "box " << box;
      tbh::Click(267 + 26, 543 + 22);  // Up
      ASSERT_TRUE(tbh::WaitIdle());
      tbh::PressKey(keys[i]);
      ASSERT_TRUE(tbh::WaitIdle());
    }
    ASSERT_FALSE(tbh::MessageBoxOpen());
    tbw::InjectFileFault(0, tbw::FileFault::kNone, 0);
    EXPECT_EQ((2 * i + 2) % 6, nPage) << "one step, past the missing page";
    const std::vector<std::string> texts = BoxTexts();
    EXPECT_EQ(std::string("The colouring could not be saved in the file ") + left +
                  " because the disk is full.",
              texts[before]);
    EXPECT_EQ(Missing(missing), texts[before + 1]);
    EXPECT_TRUE(IsWindowEnabled(hwndMain));
  }
  EXPECT_EQ(6u, tbh::MessageBoxes().size()) << "the clicks on Up ran no step";
  Command(ID_QUIT);
  EXPECT_EQ(0, PassEndingScreen());
}

// A save in place killed in the middle of the pixels is finished when the program next starts:
// the page comes up as it was saved, not as a damaged page.
TEST_F(PageList, ASaveInPlaceCutShortIsFinishedAtTheNextStart) {
  fs::create_directory("keep");
  ASSERT_EQ(0, link("BAT.TB3", "keep/BAT.TB3"));  // a second name: the page is saved in place
  // In a child, as an earlier run: the page painted, then saved, killed at a file change.
  auto saveKilledAt = [](int change) {
    const pid_t child = fork();
    if (child == 0) {
      BuildColourTemplate();
      if (!AllocPageBuffers() || !LoadPage("BAT.TB3")) _exit(1);
      memset(lpDib, 117, 1000);
      tbw::InjectFileFault(change, tbw::FileFault::kAbort, 0);
      WritePageFile("BAT.TB3", nullptr);
      _exit(tbw::FileChangesSeen());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const Bytes lineArt = ReadBytes("BAT.TB3");
  const int changes = saveKilledAt(INT_MAX);  // a whole save, counting its changes
  ASSERT_GT(changes, 4);
  const Bytes painted = ReadBytes("BAT.TB3");
  WriteBytes("BAT.TB3", lineArt);
  // The second-last write is the pixels': the page file is left torn.
  ASSERT_EQ(tbw::kFaultExitStatus, saveKilledAt(changes - 3));
  ASSERT_NE(painted, ReadBytes("BAT.TB3"));
  ASSERT_NE(lineArt, ReadBytes("BAT.TB3"));

  StartAtMainScreen();
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_TRUE(tbh::MessageBoxes().empty()) << "no damaged page";
  EXPECT_EQ(0, nPage);
  EXPECT_EQ(painted, ReadBytes("BAT.TB3"));
  EXPECT_EQ(painted, ReadBytes("keep/BAT.TB3"));
  EXPECT_EQ(117, lpDib[999]);
}

}  // namespace
