// The stored printing method: "printer.dta" read and written through its first 4 bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/program_dir.h"
#include "common/byte_files.h"
#include "dialogs/print_layout.h"

namespace {

using PrintLayout = ProgramDirTest;

TEST_F(PrintLayout, MissingFileIsCreatedHoldingDefault) {
  nPrintLayout = 5;
  LoadPrintLayout();
  EXPECT_EQ(LAYOUT_DEFAULT, nPrintLayout);
  EXPECT_EQ((Bytes{0, 0, 0, 0}), ReadBytes("printer.dta"));
}

// What the file holds and the layout read from it.
TEST_F(PrintLayout, LoadReadsTheFirstFourBytesLittleEndian) {
  struct Case {
    Bytes file;
    int layout;
  };
  const Case cases[] = {
      {{}, 0},  // empty: the default
      {{2, 0, 0, 0}, 2},
      {{1, 0, 0, 0, 9, 9, 9, 9}, 1},   // further bytes are not looked at
      {{7, 1}, 0x107},                 // short: only the low-order bytes it has
      {{0xFF, 0xFF, 0xFF, 0xFF}, -1},  // taken as it is
      {{0x07, 0x00, 0x00, 0x00}, 7},
  };
  for (const Case &c : cases) {
    WriteBytes("printer.dta", c.file);
    nPrintLayout = 99;
    LoadPrintLayout();
    EXPECT_EQ(c.layout, nPrintLayout) << "file of " << c.file.size() << " bytes";
    EXPECT_EQ(c.file, ReadBytes("printer.dta")) << "an existing file is only read";
  }
}

TEST_F(PrintLayout, SaveWritesOnlyTheFirstFourBytes) {
  nPrintLayout = 1;
  SavePrintLayout();  // no file yet: created
  EXPECT_EQ((Bytes{1, 0, 0, 0}), ReadBytes("printer.dta"));

  WriteBytes("printer.dta", {2, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD});
  SavePrintLayout();
  EXPECT_EQ((Bytes{1, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0xDD}), ReadBytes("printer.dta"));

  WriteBytes("printer.dta", {5});
  nPrintLayout = -2;
  SavePrintLayout();
  EXPECT_EQ((Bytes{0xFE, 0xFF, 0xFF, 0xFF}), ReadBytes("printer.dta"));
}

// A folder of that name can be neither opened nor created: the default holds and nothing
// breaks.
TEST_F(PrintLayout, UnusableFileKeepsTheDefault) {
  ASSERT_TRUE(std::filesystem::create_directory("printer.dta"));
  nPrintLayout = 2;
  LoadPrintLayout();
  EXPECT_EQ(LAYOUT_DEFAULT, nPrintLayout);
  nPrintLayout = 1;
  SavePrintLayout();
  EXPECT_EQ(1, nPrintLayout);
  EXPECT_TRUE(std::filesystem::is_directory("printer.dta"));
}

// Leaving the intro reads the setting, creating the file when it is missing.
TEST_F(PrintLayout, LeavingTheIntroLoadsTheSetting) {
  WriteBytes("printer.dta", {2, 0, 0, 0});
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  EXPECT_EQ(LAYOUT_ALTERNATE2, nPrintLayout);
}

TEST_F(PrintLayout, LeavingTheIntroCreatesAMissingFile) {
  ASSERT_NO_FATAL_FAILURE(StartAtIntro());
  EXPECT_FALSE(std::filesystem::exists("printer.dta"));
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ((Bytes{0, 0, 0, 0}), ReadBytes("printer.dta"));
  EXPECT_EQ(LAYOUT_DEFAULT, nPrintLayout);
}

}  // namespace
