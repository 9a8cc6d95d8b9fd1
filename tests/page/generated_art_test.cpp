// The six page files and the title strips the build made: every page converts, its regions
// are the ones its art declares and each is big enough for a child to hit; every title strip
// holds its name centred.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/bmp_file.h"
#include "page/page_list.h"
#include "page_test_util.h"

namespace {

using GeneratedPages = PageDirTest;

// Each page file and the art it is drawn from: NAME.TB3 from resources/pages/name.svg.
struct Art {
  std::string file, svg;
};
std::vector<Art> PageArt() {
  std::vector<Art> art;
  for (const char *file : PageFiles) {
    std::string svg(file, strchr(file, '.'));
    for (char &c : svg) c = char(tolower(c));
    art.push_back({file, svg + ".svg"});
  }
  return art;
}

std::string ReadAll(const std::string &path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// 4-neighbour regions of the blank pixels of the page in memory: region id per pixel
// (top-down, -1 on lines) and the number of regions.
int LabelRegions(std::vector<int> &label) {
  const int w = PageWidth(), h = PageHeight();
  label.assign(w * h, -1);
  int count = 0;
  std::vector<int> stack;
  for (int start = 0; start < w * h; start++) {
    if (label[start] != -1 || *PagePixel(start % w, start / w) == LINE_INDEX) continue;
    label[start] = count;
    stack.push_back(start);
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      const int x = p % w, y = p / w;
      const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto &n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
        const int q = n[1] * w + n[0];
        if (label[q] != -1 || *PagePixel(n[0], n[1]) == LINE_INDEX) continue;
        label[q] = count;
        stack.push_back(q);
      }
    }
    count++;
  }
  return count;
}

// The side of the largest square of one region's pixels each region holds.
std::vector<int> LargestSquares(const std::vector<int> &label, int count) {
  const int w = PageWidth(), h = PageHeight();
  std::vector<int> side(w * h, 0), best(count, 0);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const int p = y * w + x, r = label[p];
      if (r < 0) continue;
      int s = 1;
      if (x > 0 && y > 0 && label[p - 1] == r && label[p - w] == r && label[p - w - 1] == r)
        s = 1 + std::min({side[p - 1], side[p - w], side[p - w - 1]});
      side[p] = s;
      best[r] = std::max(best[r], s);
    }
  return best;
}

TEST_F(GeneratedPages, EveryPageConvertsAndHasTheRegionsItsArtDeclares) {
  for (const Art &a : PageArt()) {
    SCOPED_TRACE(a.file);
    const std::string path = std::string(TB_GEN_DIR) + "/pages/" + a.file;
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(38702u, file.size()) << "a 660 x 460 line-art page";
    WriteBytes(a.file, file);
    ASSERT_EQ(1, LoadPage(a.file.c_str()));
    ASSERT_EQ(660, PageWidth());
    ASSERT_EQ(460, PageHeight());
    EXPECT_EQ(0, WORD(bPageClear));
    int other = 0;
    for (int i = 0; i < 660 * 460; i++) other += lpDib[i] != LINE_INDEX && lpDib[i] != BLANK_INDEX;
    EXPECT_EQ(0, other);

    std::vector<int> label;
    const int count = LabelRegions(label);
    EXPECT_GE(count, 20);
    EXPECT_LE(count, 60);
    std::smatch m;
    const std::string svg = ReadAll(std::string(TB_SOURCE_DIR) + "/resources/pages/" + a.svg);
    ASSERT_TRUE(std::regex_search(svg, m, std::regex("data-regions=\"(\\d+)\"")));
    EXPECT_EQ(std::stoi(m[1]), count) << "a gap in a line joins two regions";
    const std::vector<int> squares = LargestSquares(label, count);
    EXPECT_GE(*std::min_element(squares.begin(), squares.end()), 12)
        << "every region holds a 12 x 12 square for a child's click";
    // The page's own line art covers a fair part of the page but is not most of it.
    const int lines = std::count(lpDib, lpDib + 660 * 460, BYTE(LINE_INDEX));
    EXPECT_GT(lines, 660 * 460 / 50);
    EXPECT_LT(lines, 660 * 460 / 5);
  }
  EXPECT_TRUE(tbh::MessageBoxes().empty());
}

TEST(GeneratedTitles, FiftyOneStripsEachANameCentredInBlackOnLightBrown) {
  const Bytes b = ReadBytes(std::string(TB_GEN_DIR) + "/bitmaps/Titles.bmp");
  ASSERT_GE(b.size(), 1078u);
  EXPECT_EQ('B', b[0]);
  EXPECT_EQ('M', b[1]);
  const int w = int(Get32(b, 18)), h = int(Get32(b, 22)), off = int(Get32(b, 10));
  ASSERT_EQ(140, w);
  ASSERT_EQ(510, h);
  EXPECT_EQ(8, b[28]);
  ASSERT_EQ(size_t(off + 140 * 510), b.size());
  const tbt::Bitmap art = tbt::ReadArt("Titles");
  ASSERT_TRUE(art.Ok());
  auto rgb = [&](int x, int y) { return art.At(x, y); };
  const uint32_t ground = rgb(0, 0);
  const int r = ground >> 16, g = (ground >> 8) & 0xFF, bl = ground & 0xFF;
  EXPECT_TRUE(r > g && g > bl && bl > 100) << "a light brown ground, not " << std::hex << ground;
  std::vector<std::vector<uint32_t>> strips;
  for (int s = 0; s < 51; s++) {
    SCOPED_TRACE(s);
    int left = 140, right = -1, top = 10, bottom = -1, other = 0;
    std::vector<uint32_t> strip;
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 140; x++) {
        const uint32_t c = rgb(x, s * 10 + y);
        strip.push_back(c);
        if (c == 0) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        } else {
          other += c != ground;
        }
      }
    EXPECT_EQ(0, other) << "only black ink on the ground";
    ASSERT_GE(right, 0) << "a name is written";
    EXPECT_LE(std::abs(left - (139 - right)), 1) << "centred across";
    EXPECT_LE(std::abs(top - (9 - bottom)), 1) << "centred up and down";
    EXPECT_GE(bottom - top + 1, 7) << "capitals tall enough to read";
    EXPECT_TRUE(std::find(strips.begin(), strips.end(), strip) == strips.end())
        << "a name of its own";
    strips.push_back(strip);
  }
}

}  // namespace
