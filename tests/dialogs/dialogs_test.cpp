// The four dialogs in the running program: opening, nesting, keys, the printing-method
// choice and what the screen shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "dialogs/dialog_ids.h"
#include "dialogs/print_layout.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadPrinterFile() {
  std::ifstream f("printer.dta", std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void WritePrinterFile(const Bytes &b) {
  std::ofstream f("printer.dta", std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The dialog that is up, with the keyboard in it.
HWND ActiveDialog() {
  HWND h = GetActiveWindow();
  if (h == hwndMain) return nullptr;
  for (HWND f = GetFocus(); f; f = GetParent(f))
    if (f == h) return h;
  return nullptr;
}

class DialogsTest : public AppTest {
 protected:
  void Step(std::function<void()> input) {
    input();
    ASSERT_TRUE(tbh::WaitIdle());
  }
  void Key(int vk) {
    Step([vk] { tbh::PressKey(vk); });
  }
  void Char(char c) {
    Step([c] { tbh::TypeChar(c); });
  }
  void ClickAt(int x, int y) {
    Step([x, y] { tbh::Click(x, y); });
  }
  // Info's buttons on the screen: the dialog at (220, 120).
  void OpenInfo() {
    ASSERT_NO_FATAL_FAILURE(Char('i'));
    ASSERT_NE(0, bDialogUp);
  }
};

TEST_F(DialogsTest, InfoThenPrintingOptionsThenAboutByTheirLetters) {
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  ASSERT_NO_FATAL_FAILURE(OpenInfo());
  HWND info = ActiveDialog();
  ASSERT_NE(nullptr, info);
  ASSERT_NO_FATAL_FAILURE(Char('p'));
  HWND options = ActiveDialog();
  EXPECT_NE(info, options);
  EXPECT_NE(nullptr, GetDlgItem(options, IDC_LAYOUT_DEFAULT));
  ASSERT_NO_FATAL_FAILURE(Key(VK_RETURN));
  EXPECT_EQ(info, ActiveDialog());
  ASSERT_NO_FATAL_FAILURE(Char('a'));
  HWND about = ActiveDialog();
  EXPECT_NE(info, about);
  EXPECT_NE(nullptr, GetDlgItem(about, IDC_ABOUT_TITLE));
  ASSERT_NO_FATAL_FAILURE(Key(VK_ESCAPE));
  EXPECT_EQ(info, ActiveDialog());
  ASSERT_NO_FATAL_FAILURE(Char('d'));
  EXPECT_EQ(0, bDialogUp);
  EXPECT_EQ(hwndMain, GetFocus());
}

}  // namespace
