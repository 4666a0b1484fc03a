// Runs the program's start-up, passes and shut-down in this process, on the
// simulated platform, from the folder that holds favicons.jpg.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "image/image_table.h"
#include "mozeria.h"
#include "sim/camera_sim.h"
#include "sim/display_sim.h"
#include "sim/keyboard_sim.h"
#include "sim/sim.h"

// Thrown by the simulated ExitProcess, so that shut-down returns to the test.
struct ProcessEnded {
  unsigned code;
};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    sim::SetExitHook([](unsigned code) { throw ProcessEnded{code}; });
    quitFlag = 0;
  }
  void TearDown() override { sim::SetExitHook(nullptr); }

  // Shut-down as the program does it; returns the exit status.
  static unsigned Shutdown() {
    try {
      AppShutdown();
    } catch (const ProcessEnded& ended) {
      return ended.code;
    }
    return 1000;  // AppShutdown must not return
  }

  static int FirstIndexOf(const std::vector<std::string>& calls, const char* name) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == name) return (int)i;
    return -1;
  }

  static std::vector<Pixel32> Screen() {
    const Pixel32* p = ImageTable[kScreenSlot].pixels;
    return std::vector<Pixel32>(p, p + kScreenWidth * kScreenHeight);
  }
};
