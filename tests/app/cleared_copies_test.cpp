// The safety net of Clear: a coloured page is kept in the program's own folder before it is
// wiped, the newest three of each page; an unpainted page leaves no copy.
#include <cstdlib>

#include "app_fixture.h"
#include "page/page_list.h"

namespace {

using ClearedCopiesTest = AppTest;

std::filesystem::path CopiesFolder() {
  return std::filesystem::path(std::getenv("XDG_STATE_HOME")) / "Tintabel 3" / "Cleared";
}

// The colour of the copy's pixel at (x, y); -1 when there is no such copy.
int CopyPixel(int number, int x, int y) {
  const std::filesystem::path copy = CopiesFolder() / ("BAT.TB3." + std::to_string(number));
  return std::filesystem::exists(copy) ? apptest::SavedPixel(copy.string(), x, y) : -1;
}

TEST_F(ClearedCopiesTest, EachClearOfAColouredPageKeepsItTheNewestThreeOnly) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  for (int colour : {101, 102, 103, 104}) {
    *PagePixel(x, y) = static_cast<BYTE>(colour);  // painted, as a fill would
    bPageClear = 0;
    tbh::TypeChar('c');
    ASSERT_TRUE(tbh::WaitIdle());
    ASSERT_EQ(BLANK_INDEX, *PagePixel(x, y)) << "the page is wiped as ever";
  }
  EXPECT_EQ(104, CopyPixel(1, x, y)) << "the newest";
  EXPECT_EQ(103, CopyPixel(2, x, y));
  EXPECT_EQ(102, CopyPixel(3, x, y));
  EXPECT_EQ(-1, CopyPixel(4, x, y)) << "no fourth copy";
  EXPECT_FALSE(std::filesystem::exists(CopiesFolder() / "BAT.TB3.new"));
}

TEST_F(ClearedCopiesTest, AClearOfAPageWithoutColouringKeepsNothing) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_EQ(0, bPageClear) << "the seeded page counts as painted";
  tbh::TypeChar('c');
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(1, bPageClear);
  EXPECT_FALSE(std::filesystem::exists(CopiesFolder() / "BAT.TB3.1"));
}

}  // namespace
