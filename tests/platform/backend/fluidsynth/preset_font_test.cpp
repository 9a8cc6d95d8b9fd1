// A preset read in as a soundfont of its own sounds exactly as from the whole soundfont, the
// preset FluidSynth falls back on included; a file that is no soundfont is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "backend/fluidsynth/fluid_lib.h"
#include "backend/fluidsynth/preset_font.h"
#include "backend/fluidsynth/synth.h"

namespace {

using tbw::fluid::PresetFonts;

constexpr int kRate = 48000, kDrumChannel = 9;

// A synthesizer set up as the program's (gm_synth.cpp).
fluid_synth_t *NewSynth(const tbw::fluid::FluidLib &lib, fluid_settings_t **settings) {
  *settings = lib.new_fluid_settings();
  lib.fluid_settings_setnum(*settings, "synth.sample-rate", kRate);
  lib.fluid_settings_setnum(*settings, "synth.gain", 0.3);
  lib.fluid_settings_setint(*settings, "synth.dynamic-sample-loading", 1);
  lib.fluid_settings_setint(*settings, "synth.chorus.active", 0);
  lib.fluid_settings_setint(*settings, "synth.polyphony", 48);
  lib.fluid_settings_setstr(*settings, "synth.midi-bank-select", "gm");
  return lib.new_fluid_synth(*settings);
}

std::vector<float> Play(const tbw::fluid::FluidLib &lib, fluid_synth_t *synth, int channel,
                        int program, const std::vector<int> &keys) {
  lib.fluid_synth_program_change(synth, channel, program);
  for (int key : keys) lib.fluid_synth_noteon(synth, channel, key, 90);
  std::vector<float> out(2 * kRate);  // half a second held, then the release
  lib.fluid_synth_write_float(synth, kRate / 2, out.data(), 0, 1, out.data() + kRate, 0, 1);
  for (int key : keys) lib.fluid_synth_noteoff(synth, channel, key);
  lib.fluid_synth_write_float(synth, kRate / 2, out.data() + kRate / 2, 0, 1,
                              out.data() + kRate + kRate / 2, 0, 1);
  return out;
}

TEST(PresetFontTest, APresetSoundsAsFromTheWholeSoundfont) {
  const char *path = tbw::fluid::SoundfontPath();
  const tbw::fluid::FluidLib *lib = tbw::fluid::Fluid();
  if (!path || !lib) GTEST_SKIP() << "no GM soundfont or no FluidSynth";
  PresetFonts fonts;
  ASSERT_TRUE(fonts.Open(path));
  fluid_settings_t *wholeSettings, *ownSettings;
  fluid_synth_t *whole = NewSynth(*lib, &wholeSettings), *own = NewSynth(*lib, &ownSettings);
  ASSERT_GE(lib->fluid_synth_sfload(whole, path, 0), 0);
  fluid_sfloader_t *loader = lib->new_fluid_defsfloader(ownSettings);
  lib->fluid_sfloader_set_callbacks(loader, PresetFonts::OpenFile, PresetFonts::ReadFile,
                                    PresetFonts::SeekFile, PresetFonts::TellFile,
                                    PresetFonts::CloseFile);
  lib->fluid_synth_add_sfloader(own, loader);

  struct Case {
    const char *what;
    int channel, program;
    std::vector<int> keys;
  } cases[] = {
      {"flute", 0, 73, {72, 76}},
      {"marimba", 1, 12, {48, 67}},
      {"acoustic bass", 2, 32, {36}},
      {"a stereo piano", 3, 0, {60, 64, 67}},
      {"the standard kit", kDrumChannel, 0, {35, 38, 42, 49}},
      {"a kit the soundfont lacks: the standard one", kDrumChannel, 20, {36, 42}},
  };
  for (const Case &c : cases) {
    const int bank = c.channel == kDrumChannel ? 128 : 0;
    const std::string name = fonts.Name(bank, c.program);
    ASSERT_FALSE(name.empty()) << c.what;
    ASSERT_GE(lib->fluid_synth_sfload(own, name.c_str(), 0), 0) << c.what;
    const std::vector<float> expected = Play(*lib, whole, c.channel, c.program, c.keys);
    const std::vector<float> heard = Play(*lib, own, c.channel, c.program, c.keys);
    float peak = 0;
    for (float v : expected) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.01f) << c.what << " sounds";
    size_t first = 0;
    while (first < heard.size() && heard[first] == expected[first]) first++;
    EXPECT_EQ(first, heard.size()) << c.what << ": the first sample that differs";
  }
  lib->delete_fluid_synth(whole);
  lib->delete_fluid_synth(own);
  lib->delete_fluid_settings(wholeSettings);
  lib->delete_fluid_settings(ownSettings);
}

TEST(PresetFontTest, AFileThatIsNoSoundfontIsRefused) {
  const std::string path = testing::TempDir() + "preset_font_test.sf2";
  const std::string contents[] = {
      "",
      "RIFF\x04\0\0\0sfbk",
      // The sample data, but no preset tables.
      std::string("RIFF\x18\0\0\0sfbkLIST\x0c\0\0\0sdtasmpl\0\0\0\0", 32),
  };
  for (const std::string &bytes : contents) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    PresetFonts fonts;
    EXPECT_FALSE(fonts.Open(path.c_str())) << bytes.size() << " bytes";
    EXPECT_EQ(fonts.Name(0, 0), "");
  }
  EXPECT_EQ(PresetFonts::OpenFile("tb-preset/12345/0/0/0"), nullptr) << "a set never opened";
  remove(path.c_str());
}

}  // namespace
