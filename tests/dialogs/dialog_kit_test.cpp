// Templates built from the dialog tables, byte for byte, and the kit's fonts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dialogs/dialog_fonts.h"
#include "dialogs/dialog_kit.h"
#include "harness/harness.h"

namespace {

// One item as read back from a template.
struct Item {
  size_t offset;
  DWORD style, exStyle;
  short x, y, cx, cy;
  WORD id;
  std::u16string cls, text;
  WORD extra;
};

struct Template {
  DWORD style, exStyle;
  WORD count;
  short x, y, cx, cy;
  std::u16string menu, cls, title;
  std::vector<Item> items;
  size_t size;           // up to the end of the last item
  bool restZero = true;  // every byte after it is still 0
};

class Reader {
 public:
  explicit Reader(const BYTE *b) : b_(b) {}
  size_t pos = 0;
  WORD Word() {
    WORD w = static_cast<WORD>(b_[pos] | (b_[pos + 1] << 8));
    pos += 2;
    return w;
  }
  DWORD Dword() {
    DWORD lo = Word();
    return lo | (static_cast<DWORD>(Word()) << 16);
  }
  std::u16string String() {
    std::u16string s;
    for (WORD c = Word(); c; c = Word()) s += static_cast<char16_t>(c);
    return s;
  }

 private:
  const BYTE *b_;
};

Template Parse(const DLGTEMPLATE *t) {
  const BYTE *b = reinterpret_cast<const BYTE *>(t);
  Reader r(b);
  Template out{};
  out.style = r.Dword();
  out.exStyle = r.Dword();
  out.count = r.Word();
  out.x = static_cast<short>(r.Word());
  out.y = static_cast<short>(r.Word());
  out.cx = static_cast<short>(r.Word());
  out.cy = static_cast<short>(r.Word());
  out.menu = r.String();
  out.cls = r.String();
  out.title = r.String();
  for (int i = 0; i < out.count; i++) {
    r.pos = (r.pos + 3) & ~size_t{3};
    Item it{};
    it.offset = r.pos;
    it.style = r.Dword();
    it.exStyle = r.Dword();
    it.x = static_cast<short>(r.Word());
    it.y = static_cast<short>(r.Word());
    it.cx = static_cast<short>(r.Word());
    it.cy = static_cast<short>(r.Word());
    it.id = r.Word();
    it.cls = r.String();
    it.text = r.String();
    it.extra = r.Word();
    out.items.push_back(it);
  }
  out.size = r.pos;
  for (size_t i = out.size; i < DIALOG_TEMPLATE_BYTES; i++) out.restZero &= b[i] == 0;
  return out;
}

class DialogKit : public ::testing::Test {
 protected:
  void SetUp() override {
    tbh::Reset();
    InitDialogTables();
  }
  Template Build(int index) {
    DLGTEMPLATE *t = BuildDialogTemplate(index);
    EXPECT_NE(nullptr, t);
    if (!t) return {};
    Template out = Parse(t);
    GlobalFree(t);
    return out;
  }
};

TEST_F(DialogKit, InfoTemplateByteForByte) {
  const Template t = Build(DLG_INFO);
  EXPECT_EQ(DWORD(WS_POPUP), t.style);
  EXPECT_EQ(0u, t.exStyle);
  EXPECT_EQ(180, t.cx);
  EXPECT_EQ(180, t.cy);
  EXPECT_EQ(u"", t.menu);
  EXPECT_EQ(u"", t.cls);
  EXPECT_EQ(u"", t.title);
  ASSERT_EQ(3, t.count);
  EXPECT_EQ(24u, t.items[0].offset);
  EXPECT_EQ(72u, t.items[1].offset);
  EXPECT_EQ(120u, t.items[2].offset);
  EXPECT_EQ(190u, t.size);
  EXPECT_TRUE(t.restZero);
  const Item &done = t.items[0];
  EXPECT_EQ(1, done.id);
  EXPECT_EQ(u"BUTTON", done.cls);
  EXPECT_EQ(u"&Done", done.text);
  EXPECT_EQ(DWORD(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW), done.style);
  EXPECT_EQ(39, done.x);
  EXPECT_EQ(124, done.y);
  EXPECT_EQ(104, done.cx);
  EXPECT_EQ(23, done.cy);
  EXPECT_EQ(0, done.extra);
  EXPECT_EQ(u"&About", t.items[1].text);
  EXPECT_EQ(110, t.items[1].id);
  EXPECT_EQ(u"&Printing Options", t.items[2].text);
  EXPECT_EQ(111, t.items[2].id);
}

TEST_F(DialogKit, EveryTemplateHasItsSizeAlignedItemsAndChildStyles) {
  const size_t sizes[DIALOG_COUNT] = {190, 174, 0, 66};
  const int counts[DIALOG_COUNT] = {3, 4, 10, 1};
  for (int index = 0; index < DIALOG_COUNT; index++) {
    SCOPED_TRACE(index);
    const Template t = Build(index);
    EXPECT_EQ(counts[index], t.count);
    if (sizes[index]) {
      EXPECT_EQ(sizes[index], t.size);
    }
    EXPECT_LT(t.size, 1024u);
    EXPECT_TRUE(t.restZero);
    for (const Item &it : t.items) {
      EXPECT_EQ(0u, it.offset % 4) << it.id;
      EXPECT_EQ(DWORD(WS_CHILD), it.style & WS_CHILD) << it.id;
      EXPECT_EQ(0u, it.exStyle) << it.id;
      EXPECT_EQ(0, it.extra) << it.id;
    }
  }
  const Template ending = Build(DLG_ENDING);
  EXPECT_EQ(400, ending.cx);
  EXPECT_EQ(300, ending.cy);
  EXPECT_EQ(177, ending.items[0].x);
  EXPECT_EQ(272, ending.items[0].y);
}

// Sizes are divided by the base units anew for every template.
TEST_F(DialogKit, OtherBaseUnitsScaleTheTemplate) {
  tbh::SetDialogBaseUnits(7, 16);
  Template t = Build(DLG_INFO);
  EXPECT_EQ(205, t.cx);  // 180 * 8 / 7
  EXPECT_EQ(180, t.cy);
  EXPECT_EQ(44, t.items[0].x);    // 39 * 8 / 7
  EXPECT_EQ(118, t.items[0].cx);  // 104 * 8 / 7
  EXPECT_EQ(124, t.items[0].y);
  tbh::SetDialogBaseUnits(8, 20);
  t = Build(DLG_INFO);
  EXPECT_EQ(180, t.cx);
  EXPECT_EQ(144, t.cy);  // 180 * 16 / 20
  EXPECT_EQ(99, t.items[0].y);
}

TEST_F(DialogKit, ATableOfOnlyItsEndRowGivesNoItems) {
  static const DIALOGITEMDEF endOnly[] = {{}};
  DialogItemTables[DLG_ABOUT] = endOnly;
  const Template t = Build(DLG_ABOUT);
  EXPECT_EQ(0, t.count);
  EXPECT_EQ(24u, t.size);
}

TEST_F(DialogKit, FontTablesAndSets) {
  EXPECT_EQ((std::vector<int>{8, 10, 11, 12, 18, 24, 36}),
            std::vector<int>(FontPointSizes, FontPointSizes + FONT_SLOTS));
  for (int p = 0; p <= FONT_MAX_POINTS; p++) EXPECT_EQ(-((p * 96 + 36) / 72), FontHeights[p]) << p;
  FONT_SET set("arial bold");
  for (int i = 0; i < FONT_SLOTS; i++) {
    ASSERT_NE(nullptr, set.apFonts[i]);
    EXPECT_NE(nullptr, set.Font(i));
    EXPECT_EQ(FontHeights, set.apFonts[i]->pHeights);
  }
}

}  // namespace
