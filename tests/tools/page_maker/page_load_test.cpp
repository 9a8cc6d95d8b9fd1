// The page the page maker writes, loaded by the program's own page loader: a blank page of
// the program's colours whose lines are exactly the ones the maker made.
#include <gtest/gtest.h>

#include <sstream>

#include "page/page_test_util.h"
#include "sample_drawings.h"
#include "tools/page_maker/make_page.h"

namespace {

using MadePage = PageDirTest;

TEST_F(MadePage, LoadsAsABlankPageWithTheMakersLinesAndSavesAsAnEightBitPage) {
  const std::string drawing = PencilScan();
  std::ostringstream out, err;
  ASSERT_EQ(0, pagemaker::RunPageMaker({drawing, "--as", "walrus", "--into", "."}, out, err))
      << err.str();
  int threshold = 0;
  std::string why;
  const auto made = pagemaker::PageFromDrawing(drawing, threshold, why);
  ASSERT_TRUE(made) << why;

  ASSERT_EQ(1, LoadPage("WALRUS.TB3"));
  EXPECT_TRUE(tbh::MessageBoxes().empty());
  EXPECT_EQ(660, PageWidth());
  EXPECT_EQ(460, PageHeight());
  EXPECT_EQ(8, bmiPage.bmiHeader.biBitCount) << "converted on load";
  EXPECT_EQ(0, bPageClear) << "a new page has not been wiped";
  int mismatched = 0;
  for (int y = 0; y < 460; y++)
    for (int x = 0; x < 660; x++) {
      const BYTE expected = made->lines.line[y * 660 + x] ? LINE_INDEX : BLANK_INDEX;
      mismatched += *PagePixel(x, y) != expected;
    }
  EXPECT_EQ(0, mismatched) << "page pixels that are not the maker's line or blank paper";

  // The first page turn saves it as the program's own 8-bit page, which loads the same.
  const Bytes loaded = PageInMemory();
  ASSERT_EQ(1, SavePage("WALRUS.TB3"));
  EXPECT_EQ(304678u, ReadBytes("WALRUS.TB3").size());
  ASSERT_EQ(1, LoadPage("WALRUS.TB3"));
  EXPECT_EQ(loaded, PageInMemory());
}

}  // namespace
