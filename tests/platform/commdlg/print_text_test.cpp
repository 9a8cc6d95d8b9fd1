// The Print dialog's row texts: printer names from the print service (UTF-8) in the 8-bit
// code page the layer draws, and long names shortened at a word with "...".
#include <gtest/gtest.h>

#include "commdlg/ansi_text.h"
#include "user/warm_look.h"
#include "winapi.h"

namespace {

using tbw::commdlg::Utf8ToAnsi;

TEST(PrinterNames, Utf8IsShownInTheWindowsLatinCodePage) {
  struct Case {
    const char *utf8, *ansi, *what;
  } cases[] = {
      {"B\xC3\xBCrodrucker K\xC3\xBC"
       "che",
       "B\xFCrodrucker K\xFC"
       "che",
       "umlauts"},
      {"Plain queue", "Plain queue", "ASCII"},
      {"Drucker \xE2\x80\x93 \xE2\x82\xAC", "Drucker \x96 \x80", "dash and euro from 0x80..0x9F"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??", "characters the code page lacks"},
      {"ab\xC3", "ab?", "a sequence cut short"},
      {"\xC0\xAF", "??", "an overlong slash"},
      {"\xED\xA0\x80", "???", "a surrogate"},
      {"\xC2\x85", "?", "a C1 control"},
  };
  for (const Case &c : cases) EXPECT_EQ(c.ansi, Utf8ToAnsi(c.utf8)) << c.what;
}

class LongNames : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, tbw::warm::LabelFont());
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  int Width(const std::string &s) {
    SIZE sz{};
    GetTextExtentPoint32A(dc_, s.c_str(), static_cast<int>(s.size()), &sz);
    return sz.cx;
  }
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

TEST_F(LongNames, EndWithDotsAfterAWholeWord) {
  const std::string name = "The big colour laser printer on the second floor";
  for (int width : {120, 200, 260, 330}) {
    std::string shown = tbw::warm::FitWithEllipsis(dc_, name, width);
    ASSERT_GT(shown.size(), 3u) << width << " px";
    EXPECT_EQ("...", shown.substr(shown.size() - 3)) << width << " px";
    std::string head = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(0u, name.rfind(head, 0)) << "a beginning of the name at " << width << " px";
    EXPECT_EQ(' ', name[head.size()]) << "cut between words at " << width << " px: " << shown;
    EXPECT_LE(Width(shown), width) << shown;
  }
  EXPECT_EQ(name, tbw::warm::FitWithEllipsis(dc_, name, Width(name))) << "a name that fits";
}

TEST_F(LongNames, OneLongWordLosesLetters) {
  const std::string name = "Supercalifragilisticexpialidocious";
  std::string shown = tbw::warm::FitWithEllipsis(dc_, name, 120);
  EXPECT_EQ("...", shown.substr(shown.size() - 3));
  EXPECT_EQ(0u, name.rfind(shown.substr(0, shown.size() - 3), 0));
  EXPECT_LE(Width(shown), 120);
  EXPECT_GT(Width(shown), 90) << "as many letters as fit";
}

}  // namespace
