// The parent's commands beside making pages: the settings shown and written as the program
// reads them, and a page Clear kept brought back, never while the program runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/base/globals.h"
#include "app/base/settings.h"
#include "app/single_instance.h"
#include "app/app_fixture.h"
#include "common/program_dir.h"
#include "run_page_maker.h"

namespace fs = std::filesystem;

namespace {

class ParentCommands : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    config_ = dir_ / "config";
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);  // the page maker inherits it
    file_ = config_ / "Tintabel 3" / "settings.ini";
  }
  PageMakerRun Run(std::vector<std::string> args) {
    args.push_back("--into");
    args.push_back(dir_.string());
    return RunPageMakerProgram(args);
  }
  std::string Text(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path config_, file_;
};

TEST_F(ParentCommands, SetWritesWhatTheProgramReadsAndSettingsShowsIt) {
  PageMakerRun run = Run({"--settings"});
  EXPECT_EQ(0, run.code) << run.err;
  EXPECT_NE(std::string::npos, run.out.find(file_.string() + " (not there")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("print = on (default)")) << run.out;

  fs::create_directories(file_.parent_path());
  std::ofstream(file_) << "; set by hand\r\n[settings]\r\nmusic = on\r\n[other]\r\nx=1\r\n";
  run = Run({"--set", "print=off", "--set", "MUSIC=Off", "effects_volume=040"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ(
      "; set by hand\r\n[settings]\r\nmusic=off\r\nprint=off\r\neffects_volume=40\r\n"
      "[other]\r\nx=1\r\n",
      Text(file_))
      << "a key's line replaced, the new ones at the end of the section, the rest kept";
  for (const char *shown :
       {"print = off\n", "music = off\n", "effects_volume = 40\n", "music_volume = 100 (default)"})
    EXPECT_NE(std::string::npos, run.out.find(shown)) << shown << " in\n" << run.out;

  ReadSettings();  // the program's own reading of the same file
  EXPECT_EQ(0, bPrintAllowed);
  EXPECT_EQ(0, bMusicOn);
  EXPECT_EQ(40, nEffectsVolume);
  EXPECT_EQ(1, bShortcutKeys);
}

TEST_F(ParentCommands, ANewFileHasTheLineEndsOfTheSystem) {
  ASSERT_EQ(0, Run({"--set", "music_volume=30"}).code);
  EXPECT_EQ("[settings]\nmusic_volume=30\n", Text(file_));
}

TEST_F(ParentCommands, ABadKeyOrValueIsRefusedWithNothingWritten) {
  for (const char *bad : {"colour=red", "print=maybe", "music_volume=101", "effects_volume=-1",
                          "music_volume=", "print"}) {
    const PageMakerRun run = Run({"--set", bad});
    EXPECT_EQ(2, run.code) << bad;
    EXPECT_FALSE(run.err.empty()) << bad;
    EXPECT_FALSE(fs::exists(file_)) << bad;
  }
}

TEST_F(ParentCommands, TheFolderOfThePortableCopyHasItsOwnSettings) {
  std::ofstream(dir_ / "settings.ini") << "[settings]\r\n";
  const PageMakerRun run = Run({"--set", "shortcut_keys=off"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ("[settings]\r\nshortcut_keys=off\r\n", Text(dir_ / "settings.ini"));
  EXPECT_FALSE(fs::exists(file_));
}

// A page coloured, cleared and saved cleared by the program comes back; while the program
// runs, the page maker refuses.
TEST_F(ParentCommands, RestoreBringsBackThePageAsItWasBeforeClear) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  *PagePixel(x, y) = 77;
  bPageClear = 0;
  tbh::TypeChar('c');
  ASSERT_TRUE(tbh::WaitIdle());

  const fs::path page = dir_ / "BAT.TB3";
  PageMakerRun run = Run({"--restore", "bat", "--list"});
  EXPECT_EQ(0, run.code);
  EXPECT_EQ(0u, run.out.find("1  20")) << "the copy and its date: " << run.out;
  EXPECT_NE(std::string::npos, run.out.find("BAT.TB3.1  (newest)")) << run.out;
  run = Run({"--restore", "bat"});
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find("Tintabel 3 is running")) << run.err;

  PostMessageA(hwndMain, WM_CLOSE, 0, 0);
  PassEndingScreen();
  // The program has ended; in a process of its own its mutex would go with it.
  CloseHandle(SingleInstance.hMutex);
  SingleInstance.hMutex = NULL;
  ASSERT_EQ(BLANK_INDEX, apptest::SavedPixel(page.string(), x, y)) << "saved cleared";
  run = Run({"--restore", "BAT"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ(77, apptest::SavedPixel(page.string(), x, y)) << "the colouring is back";
  EXPECT_EQ(BLANK_INDEX, apptest::SavedPixel((dir_ / "BAT.TB3.bak").string(), x, y))
      << "the cleared one kept";
  EXPECT_NE(std::string::npos, run.out.find("BAT.TB3.bak")) << run.out;
}

TEST_F(ParentCommands, RestoreWithoutACopyOrOfNoPageChangesNothing) {
  const PageMakerRun none = Run({"--restore", "kiwi"});
  EXPECT_EQ(1, none.code);
  EXPECT_NE(std::string::npos, none.err.find("no copy of KIWI.TB3")) << none.err;
  const PageMakerRun dodo = Run({"--restore", "dodo"});
  EXPECT_EQ(2, dodo.code);
  EXPECT_NE(std::string::npos, dodo.err.find("BAT, BUSHBABY")) << dodo.err;
}

}  // namespace
