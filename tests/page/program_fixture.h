// The whole program on its own thread, in a fresh working directory holding the six pages,
// taken past the intro to the main screen; helpers to read back what it painted and played.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/base/globals.h"
#include "common/program_dir.h"
#include "harness/harness.h"
#include "harness/sound_log.h"
#include "page/colours.h"
#include "page/page_file.h"
#include "page_fixture.h"
#include "sound/sound_effects.h"

class ProgramTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(StartAtMain());
    tbh::ClearSoundEvents();
  }

  // The page top-down, one index per pixel (read while the program is idle).
  static std::vector<uint8_t> Page() {
    std::vector<uint8_t> out;
    for (int y = 0; y < PageHeight(); y++)
      for (int x = 0; x < PageWidth(); x++) out.push_back(*PagePixel(x, y));
    return out;
  }
  // A blank pixel whose region holds at least minPoints pixels and at most maxPoints.
  static bool FindRegion(int minPoints, int maxPoints, int *x, int *y, int skip = 0) {
    const std::vector<uint8_t> page = Page();
    const int w = PageWidth(), h = PageHeight();
    std::vector<bool> seen(page.size());
    for (int i = 0; i < w * h; i++) {
      if (page[i] != BLANK_INDEX || seen[i]) continue;
      int n = 0;
      std::vector<uint8_t> filled = ReferenceFill(page, w, h, i % w, i / w, 1, &n);
      for (size_t j = 0; j < filled.size(); j++)
        if (filled[j] != page[j]) seen[j] = true;
      if (n >= minPoints && n <= maxPoints && skip-- == 0) {
        *x = i % w;
        *y = i / w;
        return true;
      }
    }
    return false;
  }
  // The sound ids played (+id), looped (1000 + id) and stopped (0), in order.
  static std::vector<int> Sounds() {
    std::vector<int> out;
    for (const tbh::SoundEvent &e : tbh::SoundEvents()) {
      if (e.kind == tbh::SoundKind::Beep) continue;
      int id = 0;
      for (int i = 1; i <= SOUND_COUNT; i++)
        if (e.image != nullptr && e.image == lpSoundData[i]) id = i;
      out.push_back(e.kind == tbh::SoundKind::Loop ? 1000 + id : id);
    }
    return out;
  }
  static uint32_t Rgb(int index) {
    const PAINTRGB &c = PaintColours[index];
    return (c.red << 16) | (c.green << 8) | c.blue;
  }
};
