// Each test of the sound calls with the clock at 1000 ms and nothing recorded yet.
#pragma once
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "harness/sound_log.h"

class RecordedSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    tbh::Reset();
    tbh::ClearSoundEvents();
    tbh::Advance(1000);
  }
};
