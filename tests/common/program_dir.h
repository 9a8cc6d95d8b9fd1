// Each test in a fresh working directory seeded with the six generated page files, where the
// whole program can be started on its own thread; the program is closed and the folder removed
// afterwards.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/base/globals.h"
#include "common/scratch_files.h"
#include "harness/harness.h"
#include "page/page_file.h"

class ProgramDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbh::Reset();
    scratch_.emplace("tb-test");
    dir_ = scratch_->path();
    for (const auto &e : std::filesystem::directory_iterator(std::string(TB_GEN_DIR) + "/pages"))
      if (e.path().extension() == ".TB3")
        std::filesystem::copy_file(e.path(), dir_ / e.path().filename());
  }
  void TearDown() override {
    tbh::OnClockRead(nullptr);
    if (tbh::ProgramRunning()) {
      PostMessageA(hwndMain, WM_CLOSE, 0, 0);
      // Enter answers the ending screen (and any box still open) until the program has ended.
      for (int i = 0; i < 20 && tbh::WaitIdle(); i++) tbh::PressKey(VK_RETURN);
      tbh::JoinProgram();
    }
    scratch_.reset();
  }

  // Starts the program and waits for the intro.
  void StartAtIntro() {
    tbh::StartProgram();
    ASSERT_TRUE(tbh::WaitIdle());
    ASSERT_EQ(SCREEN_INTRO, ScreenState);
  }
  // Starts the program and leaves the intro with Enter.
  void StartAtMain() {
    ASSERT_NO_FATAL_FAILURE(StartAtIntro());
    tbh::PressKey(VK_RETURN);
    ASSERT_TRUE(tbh::WaitIdle());
    ASSERT_EQ(SCREEN_MAIN, ScreenState);
    ASSERT_NE(nullptr, lpDib);
  }

  // Waits for the ending screen that closing the program shows, passes it with Enter and
  // returns the program's exit code.
  int PassEndingScreen() {
    EXPECT_TRUE(tbh::WaitIdle());
    EXPECT_NE(0, bDialogUp) << "the ending screen is up";
    tbh::PressKey(VK_RETURN);
    return tbh::JoinProgram();
  }

  std::optional<ktest::ScratchDir> scratch_;
  std::filesystem::path dir_;  // the seeded folder, the current directory
};
