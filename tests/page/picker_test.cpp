// The colour picker through the whole program: the colour after each pick, the buttons'
// looks on the screen, and the click sound.
#include <gtest/gtest.h>

#include "bmp_read.h"
#include "page/picker.h"
#include "program_fixture.h"

namespace {

using PickerTest = ProgramTest;

const BUTTONDEF *Button(int id) {
  return id <= 2007 ? &FamilyButtons[id - 2000] : &ShadeButtons[id - 2008];
}

// Which look of which bitmap the screen shows at a button: 0 normal, 1 selected, -1 neither.
int LookShown(int id, int resource) {
  swatch::Bmp8 bmp;
  if (!swatch::ReadBmp(swatch::SwatchPath(resource), &bmp)) return -2;
  const BUTTONDEF *b = Button(id);
  for (int look = 0; look < 2; look++) {
    bool same = true;
    for (int y = 0; y < 45 && same; y++)
      for (int x = 0; x < 45 && same; x++)
        same = tbh::Pixel(b->x + x, b->y + y) == bmp.At(x, y + 45 * look);
    if (same) return look;
  }
  return -1;
}

// Every button shows its bitmap; exactly the selected family and shade show the selected look.
void ExpectPickerShown() {
  for (int f = 0; f < 8; f++)
    EXPECT_EQ(2000 + f == idFamily ? 1 : 0, LookShown(2000 + f, 91 + f)) << "family " << f;
  for (int s = 0; s < 28; s++)
    EXPECT_EQ(2008 + s == idShade ? 1 : 0, LookShown(2008 + s, 101 + nFamilyBase + s))
        << "shade " << s;
}

void ClickButton(int id) {
  const BUTTONDEF *b = Button(id);
  tbh::Click(b->x + 22, b->y + 22);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::MoveMouse(400, 300);  // away, so that no button keeps the focus look
  ASSERT_TRUE(tbh::WaitIdle());
}

TEST_F(PickerTest, StartsWithFamily1Shade0) {
  EXPECT_EQ(2001, idFamily);
  EXPECT_EQ(2008, idShade);
  EXPECT_EQ(29, nColour);
  EXPECT_EQ(0x202022u, Rgb(nColour));
  ExpectPickerShown();
}

TEST_F(PickerTest, EachPickSetsTheColourRedrawsTheButtonsAndClicks) {
  const struct {
    int id, family, shade, colour;
  } picks[] = {
      {2010, 2001, 2010, 31},   // shade 2 of family 1
      {2003, 2003, 2010, 87},   // the same shade of family 3
      {2035, 2003, 2035, 112},  // the last shade of family 3
      {2007, 2007, 2035, 224},  // the last colour
      {2000, 2000, 2035, 28},   // family 0 keeps the last shade
      {2008, 2000, 2008, 1},    // the first colour
      {2008, 2000, 2008, 1},    // the selected one again: same colour, still a click
      {2022, 2000, 2022, 15},   // a shade on the bottom row, right of the title
      {2005, 2005, 2022, 155},
  };
  for (const auto &p : picks) {
    SCOPED_TRACE(testing::Message() << "pick " << p.id);
    tbh::ClearSoundEvents();
    ClickButton(p.id);
    EXPECT_EQ(p.family, idFamily);
    EXPECT_EQ(p.shade, idShade);
    EXPECT_EQ(p.colour, nColour);
    EXPECT_EQ((p.family - 2000) * 28, nFamilyBase);
    EXPECT_EQ(std::vector<int>{PICK_SOUND}, Sounds());
    ExpectPickerShown();
  }
}

// While it is held down a button has the focus and shows the selected look; released outside
// it picks nothing.
TEST_F(PickerTest, AButtonHeldDownLooksSelected) {
  const BUTTONDEF *b = Button(2020);
  tbh::MouseDown(b->x + 22, b->y + 22);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(1, LookShown(2020, 101 + nFamilyBase + 12));
  EXPECT_EQ(1, LookShown(2008, 101 + nFamilyBase));  // the selected one stays selected
  tbh::MouseUp(400, 300);
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::MoveMouse(400, 300);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(2008, idShade);
  EXPECT_EQ(29, nColour);
  ExpectPickerShown();  // the focus went back to the main window: normal look again
}

TEST_F(PickerTest, PicksWhileADialogIsUpDoNothing) {
  bDialogUp = 1;
  tbh::ClearSoundEvents();
  ClickButton(2004);
  ClickButton(2020);
  bDialogUp = 0;
  EXPECT_EQ(2001, idFamily);
  EXPECT_EQ(2008, idShade);
  EXPECT_EQ(29, nColour);
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(PickerTest, TheFillPaintsThePickedColour) {
  ClickButton(2006);
  ClickButton(2030);
  int x = 0, y = 0;
  ASSERT_TRUE(FindRegion(50, 20000, &x, &y));
  tbh::Click(70 + x, 70 + y);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(6 * 28 + 22 + 1, *PagePixel(x, y));
  // The swatch's centre and the painted pixel on the screen are the same colour.
  EXPECT_EQ(tbh::Pixel(743 + 22, 339 + 22), tbh::Pixel(70 + x, 70 + y));
}

}  // namespace
