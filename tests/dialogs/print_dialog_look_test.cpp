// The Print dialog in the program's own look: the warm rim round a cream card, brown ink,
// candy buttons, no flat blue caption; it fits the 800 x 600 screen with eight rows.
#include "dialogs/print_fixture.h"

namespace {

using PrintDialogLook = PrintTest;

constexpr uint32_t kInk = 0x5A2D12, kCard = 0xFFF6DF, kChosen = 0xFFD877;
constexpr uint32_t kOldCaption = 0x4682C8;  // the flat blue title bar it had

int R(uint32_t c) { return (c >> 16) & 0xFF; }
int G(uint32_t c) { return (c >> 8) & 0xFF; }
int B(uint32_t c) { return c & 0xFF; }

TEST_F(PrintDialogLook, WarmRimCreamCardAndCandyButtons) {
  UseSheet(2400, 3150);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::PressKey('P');
  ASSERT_TRUE(tbh::WaitIdle());
  tbw::commdlg::PrintDialogState d = tbw::commdlg::PrintDialogNow();
  ASSERT_TRUE(d.open);
  const RECT r = d.rect;
  const int w = r.right - r.left, h = r.bottom - r.top;
  ASSERT_GT(w, 300);
  ASSERT_GT(h, 200);
  EXPECT_EQ((800 - w) / 2, r.left) << "centred across";
  EXPECT_EQ((600 - h) / 2, r.top) << "centred down";
  std::vector<uint32_t> f = tbh::Frame();
  auto at = [&](int x, int y) { return f[size_t(r.top + y) * 800 + r.left + x]; };
  int blue = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) blue += at(x, y) == kOldCaption;
  EXPECT_EQ(0, blue) << "pixels of the old blue caption";
  EXPECT_EQ(kInk, at(0, h / 2)) << "the outer edge";
  uint32_t rim = at(7, h / 2);
  EXPECT_TRUE(R(rim) == 255 && G(rim) > 170 && B(rim) < 130) << std::hex << rim << " the rim";
  EXPECT_EQ(kCard, at(w / 2, 22)) << "the card above the title";
  // The first row is chosen; the buttons (132 wide, 18 apart) sit side by side near the
  // foot: Print green, Cancel red, each face sampled beside its lettering.
  EXPECT_EQ(kChosen, at(w - 40, 44 + 26 + 4 + 30)) << "the chosen row";
  const int by = h - 14 - 4 - 54 + 34;
  const int bx = (w - 2 * 132 - 18) / 2 + 10;
  uint32_t print = at(bx, by), cancel = at(bx + 132 + 18, by);
  EXPECT_TRUE(G(print) > R(print) + 60 && G(print) > B(print) + 60) << std::hex << print;
  EXPECT_TRUE(R(cancel) > G(cancel) + 80 && R(cancel) > B(cancel) + 80) << std::hex << cancel;
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
}

}  // namespace
