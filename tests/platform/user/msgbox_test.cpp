// Message boxes: modal, what they disable, the keys, the buttons and their results.
#include <gtest/gtest.h>

#include <atomic>

#include "user/warm_look.h"
#include "common/test_window.h"
#include "recorder.h"
#include "user/window.h"

namespace {

TEST(MessageBox, KeysChooseTheButton) {
  struct Case {
    UINT type;
    std::vector<int> keys;
    int result;
  } cases[] = {
      {MB_OK, {VK_RETURN}, IDOK},
      {MB_OK, {VK_ESCAPE}, IDOK},
      {MB_OK | MB_ICONWARNING, {VK_SPACE}, IDOK},
      {MB_OKCANCEL, {VK_RETURN}, IDOK},
      {MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_RETRYCANCEL | MB_ICONQUESTION, {VK_RETURN}, IDRETRY},
      {MB_RETRYCANCEL, {VK_ESCAPE}, IDCANCEL},
      {MB_RETRYCANCEL, {VK_TAB, VK_RETURN}, IDCANCEL},
      {MB_RETRYCANCEL, {VK_RIGHT, VK_SPACE}, IDCANCEL},
      {MB_YESNO, {VK_ESCAPE, 'Q', VK_RETURN}, IDYES},  // no Cancel: Esc does nothing
  };
  for (const Case &c : cases) {
    Fresh();
    HWND main = MakeTop();
    tbh::Pump();
    for (int k : c.keys) tbh::PressKey(k);
    int r = MessageBoxA(main, "Text", "Caption", c.type);
    EXPECT_EQ(r, c.result) << "type " << c.type << " first key " << c.keys[0];
    auto boxes = tbh::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].result, c.result);
    EXPECT_EQ(boxes[0].type, c.type);
  }
}

// The program for the modal tests: a key opens a box owned by the main window (or none).
std::atomic<int> g_result{-1};
std::atomic<bool> g_noOwner{false};

LRESULT CALLBACK BoxMainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN && wp == 'M') {
    g_result =
        MessageBoxA(g_noOwner ? nullptr : hwnd, "The page could not be saved. Try again?", "Saving",
                    MB_RETRYCANCEL | MB_ICONEXCLAMATION | (g_noOwner ? MB_TASKMODAL : 0));
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND g_main = nullptr, g_other = nullptr;

int BoxProgram() {
  RegisterTestClass("BoxMain", BoxMainProc);
  g_main = MakeTestPopup("BoxMain", "m");
  g_other = MakeTestPopup("BoxMain", "o", 10, 10);
  ShowWindow(g_main, SW_SHOWNORMAL);
  RunMessageLoop();
  return 0;
}

// The screen centre of the box's button with this id.
POINT BoxButton(int id) {
  using namespace tbw::user;
  Window *box = TopLevels().back();
  for (Window *c : box->children)
    if (c->id == id) {
      tbw::IRect r = ScreenRect(c);
      return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
  ADD_FAILURE() << "no button " << id;
  return POINT{0, 0};
}

void StartBoxProgram(bool noOwner) {
  tbh::Reset();
  g_result = -1;
  g_noOwner = noOwner;
  tbh::StartProgramWith(BoxProgram);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::PressKey('M');
  ASSERT_TRUE(tbh::WaitIdle()) << "idle inside the box's loop";
  ASSERT_TRUE(tbh::MessageBoxOpen());
}

void EndBoxProgram() {
  PostMessageA(g_main, WM_CLOSE, 0, 0);
  EXPECT_EQ(tbh::JoinProgram(), 0);
}

TEST(MessageBox, ModalOwnerDisabledMeanwhileClickChoosesAndOwnerGetsFocusBack) {
  StartBoxProgram(false);
  EXPECT_FALSE(IsWindowEnabled(g_main));
  EXPECT_TRUE(IsWindowEnabled(g_other)) << "only the owner";
  EXPECT_EQ(g_result.load(), -1);
  auto boxes = tbh::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Saving");
  EXPECT_EQ(boxes[0].text, "The page could not be saved. Try again?");

  tbh::Click(5, 5);  // on the disabled owner: nothing
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_TRUE(tbh::MessageBoxOpen());

  POINT cancel = BoxButton(IDCANCEL);
  tbh::Click(cancel.x, cancel.y);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_FALSE(tbh::MessageBoxOpen());
  EXPECT_EQ(g_result.load(), IDCANCEL);
  EXPECT_EQ(tbh::MessageBoxes()[0].result, IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(g_main));
  EXPECT_EQ(GetActiveWindow(), g_main);
  EXPECT_EQ(GetFocus(), g_main);
  EndBoxProgram();
}

// The layer's boxes are the system's on Linux: drawn in the program's warm look (its rim and
// cream card, its candy buttons), the caption as the program gave it on the card, not on a
// blue title bar.
TEST(MessageBox, IsDrawnInTheProgramsWarmLook) {
  StartBoxProgram(false);
  using namespace tbw::user;
  const tbw::IRect r = ScreenRect(TopLevels().back());
  auto rgb = [](COLORREF c) {
    return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
  };
  EXPECT_EQ(rgb(tbw::warm::kInk), tbh::Pixel(r.left, r.top)) << "the rim's outline";
  const int card = tbw::warm::kRim + 3;
  EXPECT_EQ(rgb(tbw::warm::kCard), tbh::Pixel(r.left + card, r.top + card)) << "the card";
  int ink = 0, blue = 0;
  for (int y = r.top; y < r.top + tbw::warm::kRim + 44; y++)
    for (int x = r.left; x < r.right; x++) {
      const bool onCard = x >= r.left + card && x < r.right - card && y >= r.top + card;
      ink += onCard && tbh::Pixel(x, y) == rgb(tbw::warm::kInk);
      blue += tbh::Pixel(x, y) == 0x4682C8;
    }
  EXPECT_GT(ink, 100) << "the caption in brown ink on the card";
  EXPECT_EQ(0, blue) << "no blue title bar";
  const POINT retry = BoxButton(IDRETRY), cancel = BoxButton(IDCANCEL);
  const uint32_t green = tbh::Pixel(retry.x, retry.y - 12),
                 red = tbh::Pixel(cancel.x, cancel.y - 12);
  EXPECT_GT(green >> 8 & 0xFF, green >> 16 & 0xFF) << "Retry is a green candy button";
  EXPECT_GT(red >> 16 & 0xFF, red >> 8 & 0xFF) << "Cancel is a red one";
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
  EndBoxProgram();
}

TEST(MessageBox, TaskModalWithoutOwnerDisablesEveryTopLevelWindow) {
  StartBoxProgram(true);
  EXPECT_FALSE(IsWindowEnabled(g_main));
  EXPECT_FALSE(IsWindowEnabled(g_other));
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(g_result.load(), IDRETRY);
  EXPECT_TRUE(IsWindowEnabled(g_main));
  EXPECT_TRUE(IsWindowEnabled(g_other));
  EndBoxProgram();
}

TEST(MessageBox, AnswersGivenByTheTestCloseBoxesWithoutInput) {
  StartBoxProgram(false);
  tbh::AnswerMessageBoxes({IDRETRY, IDCANCEL});
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(g_result.load(), IDRETRY);
  tbh::PressKey('M');  // the next box takes the next answer at once
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(g_result.load(), IDCANCEL);
  EXPECT_FALSE(tbh::MessageBoxOpen());
  EXPECT_EQ(tbh::MessageBoxes().size(), 2u);
  EndBoxProgram();
}

}  // namespace
