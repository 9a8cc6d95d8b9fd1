// Message texts from the string table, the assertion box and the debug log.
#include <gtest/gtest.h>

#include <string>

#include "app/base/diagnostics.h"
#include "harness/sound_log.h"
#include "page/page_test_util.h"

namespace {

using Diagnostics = PageDirTest;

struct Text {
  UINT id;
  const char *text;
};
const Text kTexts[] = {
    {1, "Start Up"},
    {2, "Could not start timer."},
    {5, "Tintabel"},
    {7, "This is not a tintabel page."},
    {8, "The file %s is missing."},
    {9, "All of the tintabel pages are missing or damaged. The program is unusable."},
};

TEST(LoadResString, GivesEachTextAndKeepsTheTwoSlotsApart) {
  for (const Text &t : kTexts) {
    SCOPED_TRACE(t.id);
    EXPECT_STREQ(t.text, LoadResString(t.id, 0));
  }
  const char *caption = LoadResString(5, 1);
  const char *text = LoadResString(9, 0);
  EXPECT_STREQ("Tintabel", caption) << "the caption survives a text loaded into slot 0";
  EXPECT_STREQ(kTexts[5].text, text);
  EXPECT_STREQ("Start Up", LoadResString(1, 1));
  EXPECT_STREQ("Start Up", caption) << "a later load into the same slot overwrites it";
  EXPECT_STREQ("", LoadResString(4, 0)) << "no such text";
}

struct Check {
  const char *expr, *unit;
  unsigned line;
  const char *text;
};
// Every check the program makes.
const Check kChecks[] = {
    {"DeleteObject ( HBMSave )", "Drawbrdr", 97,
     "at line 97 in file Drawbrdr: \"DeleteObject ( HBMSave )\": OK to continue."},
    {"lpDib", "Gmem", 20, "at line 20 in file Gmem: \"lpDib\": OK to continue."},
    {"lpDibClear", "Gmem", 26, "at line 26 in file Gmem: \"lpDibClear\": OK to continue."},
    {"lpDibPrint", "Gmem", 31, "at line 31 in file Gmem: \"lpDibPrint\": OK to continue."},
    {"xPage || yPage", "Print", 49,
     "at line 49 in file Print: \"xPage || yPage\": OK to continue."},
};

TEST_F(Diagnostics, AssertionBoxNamesTheCheckBeepsAndOkGoesOn) {
  for (const Check &c : kChecks) {
    SCOPED_TRACE(c.text);
    tbh::ClearSoundEvents();
    tbh::AnswerMessageBoxes({IDOK});
    AssertFailed(c.expr, c.unit, c.line);
    const tbh::BoxRecord box = tbh::MessageBoxes().back();
    EXPECT_EQ(c.text, box.text);
    EXPECT_LE(box.text.size(), 79u);
    EXPECT_EQ("ASSERTION FAILURE", box.caption);
    EXPECT_EQ(0x2011u, box.type);
    const auto sounds = tbh::SoundEvents();
    ASSERT_EQ(1u, sounds.size());
    EXPECT_EQ(tbh::SoundKind::Beep, sounds[0].kind);
    EXPECT_EQ(0u, sounds[0].beepType);
    EXPECT_TRUE(IsWindow(hwndMain)) << "OK changes nothing";
  }
  EXPECT_EQ(72u, tbh::MessageBoxes()[0].text.size());
}

TEST_F(Diagnostics, CancelDestroysTheMainWindow) {
  HWND main = hwndMain;
  tbh::AnswerMessageBoxes({IDCANCEL});
  AssertFailed("lpDib", "Gmem", 20);
  EXPECT_FALSE(IsWindow(main));
  hwndMain = nullptr;
}

TEST_F(Diagnostics, AssertionBeforeTheMainWindowExistsHasNoOwnerAndDestroysNothing) {
  HWND main = hwndMain;
  hwndMain = nullptr;
  tbh::AnswerMessageBoxes({IDCANCEL});
  AssertFailed("lpDib", "Gmem", 20);
  EXPECT_EQ(1u, tbh::MessageBoxes().size());
  EXPECT_TRUE(IsWindow(main));
  hwndMain = main;
}

TEST_F(Diagnostics, OverlongAssertionTextIsCutToTheBuffer) {
  const std::string expr(300, 'x');
  tbh::AnswerMessageBoxes({IDOK});
  AssertFailed(expr.c_str(), "Gmem", 4000000000u);
  const std::string text = tbh::MessageBoxes().back().text;
  EXPECT_EQ(79u, text.size());
  EXPECT_EQ(0u, text.find("at line 4000000000 in file Gmem: \"xxx"));
}

std::string ReadText(const char *name) {
  const Bytes b = ReadBytes(name);
  return std::string(b.begin(), b.end());
}

TEST_F(Diagnostics, LogIsOffAndTouchesNoFile) {
  ASSERT_EQ(0, bLogEnabled);
  EXPECT_EQ(1, WriteLogLine("WM_ACTIVATEAPP HWnd %i", 5));
  EXPECT_FALSE(std::filesystem::exists("log.txt"));
}

TEST_F(Diagnostics, LogAppendsOneStampedLinePerCall) {
  bLogEnabled = 1;
  WriteBytes("log.txt", Bytes{'o', 'l', 'd', '\n'});
  tbh::SetReadStep(0);
  tbh::Advance(123456 - tbh::Now());
  EXPECT_EQ(1, WriteLogLine("MIDI_MANAGER::ActivateApp %i", 1));
  tbh::Advance(1000);
  EXPECT_EQ(1, WriteLogLine("%s and %i", "text", -3));
  EXPECT_EQ("old\n1234:  MIDI_MANAGER::ActivateApp 1\n1244:  text and -3\n", ReadText("log.txt"));
  bLogEnabled = 0;
}

TEST_F(Diagnostics, LogThatCannotBeOpenedDropsTheLine) {
  bLogEnabled = 1;
  std::filesystem::create_directory("log.txt");  // where the file would go
  EXPECT_EQ(0, WriteLogLine("SetDisplayMode"));
  bLogEnabled = 0;
}

}  // namespace
