// No page is replaced under a running Tintabel 3, which would save the page it has open over
// the new one: the page maker finds the program by the lock it holds while it runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/single_instance.h"
#include "common/program_dir.h"
#include "run_page_maker.h"
#include "sample_drawings.h"

namespace fs = std::filesystem;

namespace {

class RunningProgram : public ProgramDirTest {};

TEST_F(RunningProgram, PagesAreReplacedOnlyInAnotherFolderUntilItEnds) {
  const std::string drawing = CircleWithGap(2), here = dir_.string();
  const std::string env = "XDG_DATA_HOME='" + here + "/xdg'";
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());

  // The child's own folder, whether named or not, is the running program's.
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{drawing, "--as", "bat"},
        std::vector<std::string>{drawing, "--as", "bat", "--into", here + "/xdg/tintabel3"}}) {
    fs::create_directories("xdg/tintabel3");
    const PageMakerRun run = RunPageMakerProgram(args, env);
    EXPECT_EQ(1, run.code) << run.out;
    EXPECT_NE(std::string::npos, run.err.find("Tintabel 3 is running: close it first")) << run.err;
    EXPECT_FALSE(fs::exists("xdg/tintabel3/BAT.TB3")) << "a page written under the program";
  }
  PageMakerRun run = RunPageMakerProgram({drawing, "--as", "bat", "--into", "other"}, env);
  EXPECT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(fs::exists("other/BAT.TB3")) << "another folder is not the program's";

  PostMessageA(hwndMain, WM_CLOSE, 0, 0);
  EXPECT_EQ(0, PassEndingScreen());
  // The lock goes with the program's process, here with the handle the process would close.
  CloseHandle(SingleInstance.hMutex);
  SingleInstance.hMutex = NULL;
  run = RunPageMakerProgram({drawing, "--as", "bat"}, env);
  EXPECT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(fs::exists("xdg/tintabel3/BAT.TB3")) << "the page, once the program has ended";
}

}  // namespace
