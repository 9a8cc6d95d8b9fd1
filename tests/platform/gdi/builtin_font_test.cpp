// With no font that fontconfig can find, text is drawn in the face built into the program:
// a message box keeps its caption, its text and its button label.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/test_window.h"
#include "gdi/fonts.h"
#include "gdi/objects.h"
#include "harness/harness.h"

namespace {

// A fontconfig configuration that knows no font at all, set before any text is drawn.
void NoFonts() {
  const std::string conf = "/tmp/tb-nofonts-" + std::to_string(getpid()) + ".conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  unsetenv("FONTCONFIG_PATH");
}

// Pixels of the frame inside x0..x1, y0..y1 darker (or, with `light`, lighter) than grey.
int Pixels(int x0, int y0, int x1, int y1, bool light = false) {
  int n = 0;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++) {
      const uint32_t p = tbh::Pixel(x, y);
      const int sum = (p >> 16 & 255) + (p >> 8 & 255) + (p & 255);
      n += light ? sum > 3 * 230 : sum < 3 * 96;
    }
  return n;
}

TEST(BuiltinFont, AMessageBoxStaysReadableWithoutAnyFontInstalled) {
  NoFonts();
  tbh::Reset();
  tbh::StartProgramWith([] {
    return MessageBoxA(nullptr, "The file BAT.TB3 is missing.", "Tintabel", MB_ICONEXCLAMATION);
  });
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_TRUE(tbh::MessageBoxOpen());
  const std::string png = std::string(TB_GEN_DIR) + "/../builtin_font_box.png";
  EXPECT_TRUE(tbh::SaveFramePng(png));
  // The box is centred on the 800 x 600 screen: dark letters on the line of its text, white
  // ones on its blue caption bar and on its green button.
  EXPECT_GT(Pixels(315, 280, 550, 302), 150) << "text; see " << png;
  EXPECT_GT(Pixels(250, 216, 340, 240, true), 60) << "caption; see " << png;
  EXPECT_GT(Pixels(370, 335, 430, 360, true), 30) << "button label; see " << png;
  tbh::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(IDOK, tbh::JoinProgram());

  tbw::gdi::FontObject request;
  request.face = "arial bold";
  request.height = -20;
  tbw::gdi::Font &font = tbw::gdi::FontOf(request);
  EXPECT_EQ("Liberation Sans (built in)", font.Family());
  EXPECT_GT(font.GlyphFor('A').coverage.size(), 0u);
  EXPECT_GT(font.Metrics().height, 15);
}

}  // namespace
