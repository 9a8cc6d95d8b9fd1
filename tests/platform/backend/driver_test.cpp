// The driver table: the display's entry, and the audio output TB_AUDIO puts beside it.
#include <gtest/gtest.h>

#include <string>

#include "backend/driver.h"
#include "backend/headless/headless.h"
#include "backend/sdl/sdl.h"

namespace {

using tbw::backend::Assemble;
using tbw::backend::Audio;
using tbw::backend::Driver;

TEST(DriverTable, TheAudioSwitchPicksAnotherEntrysOutputOrSilence) {
  Audio &sdlAudio = tbw::sdl::Audio();
  Audio &headlessAudio = *tbw::headless::TheDriver().audio;
  struct Case {
    bool headless;
    const char *audio;
    std::string display;  // the entry whose display runs
    Audio *output;        // null: the silent output
  } cases[] = {
      {true, nullptr, "headless", &headlessAudio},
      {true, "", "headless", &headlessAudio},
      {true, "sdl", "headless", &sdlAudio},
      {false, nullptr, "sdl", &sdlAudio},
      {false, "headless", "sdl", &headlessAudio},
      {false, "no-such-entry", "sdl", &sdlAudio},
      {false, "none", "sdl", nullptr},
      {true, "none", "headless", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.headless ? "headless" : "sdl") + " + " +
                 (c.audio ? c.audio : "(unset)"));
    const Driver d = Assemble(c.headless, c.audio);
    EXPECT_EQ(d.name, c.display);
    if (c.output) {
      EXPECT_EQ(d.audio, c.output);
    } else {
      ASSERT_NE(d.audio, nullptr);
      EXPECT_EQ(d.audio->Open("Test"), 0) << "silence opens no output";
      EXPECT_FALSE(d.audio->RecordsCalls()) << "and records no calls";
    }
  }
}

}  // namespace
