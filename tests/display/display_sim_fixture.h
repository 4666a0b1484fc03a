// What the display tests on the simulated platform share: a clean platform
// and display per test, a known picture, the bytes a screen format should
// hold for it, and checks of the call record.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/display_state.h"
#include "sim/display_sim.h"
#include "sim/sim.h"

// Distinct in every channel across a row and down a column, fourth byte too.
inline Pixel32 PicturePixel(int x, int y) {
  return (uint32_t)((x + y) & 0xFF) << 24 | (uint32_t)((x * 5 + y * 3) & 0xFF) << 16 |
         (uint32_t)((x ^ (y * 7)) & 0xFF) << 8 | (uint32_t)((x + 2 * y + 11) & 0xFF);
}

inline std::vector<Pixel32> MakePicture(int width, int height) {
  std::vector<Pixel32> p((size_t)width * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p[(size_t)y * width + x] = PicturePixel(x, y);
  return p;
}

// The screen bytes of pixel p in a format, worked out from the masks alone:
// each channel's top bits at the mask's place, the fourth byte kept only
// where the format is the pixel word itself.
inline void EncodePixel(const sim::PixelFormat& f, bool keepsFourthByte, Pixel32 p, uint8_t* out) {
  const uint32_t channels[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
  const uint32_t masks[3] = {f.redMask, f.greenMask, f.blueMask};
  uint32_t word = 0;
  for (int i = 0; i < 3; ++i) {
    const int bits = __builtin_popcount(masks[i]), shift = __builtin_ctz(masks[i]);
    word |= (channels[i] >> (8 - bits)) << shift;
  }
  if (keepsFourthByte) word |= p & 0xFF000000u;
  for (uint32_t b = 0; b < f.bitCount / 8; ++b) out[b] = (uint8_t)(word >> (8 * b));
}

struct ScreenFormatCase {
  const char* name;
  sim::PixelFormat format;
  PixelConverter converter;
  bool keepsFourthByte;
};

inline const std::vector<ScreenFormatCase>& EightScreenFormats() {
  static const std::vector<ScreenFormatCase> cases = {
      {"32 BGRA", sim::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF), ConvertCopy32, true},
      {"32 RGB0", sim::RgbFormat(32, 0xFF, 0xFF00, 0xFF0000), ConvertSwap32, false},
      {"24 BGR", sim::RgbFormat(24, 0xFF0000, 0xFF00, 0xFF), Convert24, false},
      {"24 RGB", sim::RgbFormat(24, 0xFF, 0xFF00, 0xFF0000), Convert24Swap, false},
      {"565", sim::RgbFormat(16, 0xF800, 0x7E0, 0x1F), Convert565, false},
      {"565 swapped", sim::RgbFormat(16, 0x1F, 0x7E0, 0xF800), Convert565Swap, false},
      {"555", sim::RgbFormat(16, 0x7C00, 0x3E0, 0x1F), Convert555, false},
      {"555 swapped", sim::RgbFormat(16, 0x1F, 0x3E0, 0x7C00), Convert555Swap, false},
  };
  return cases;
}

// Counts picture pixels that differ from what the screen shows at (left, top)
// at 1 x 1. Stops counting after the first mismatch is reported.
inline int ScreenMismatches(const sim::PixelFormat& format, bool keepsFourthByte,
                            const std::vector<Pixel32>& picture, int width, int height, int left,
                            int top) {
  const sim::ScreenView screen = sim::ViewScreen();
  int wrong = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = screen.pixels + (size_t)(top + y) * screen.pitch;
    for (int x = 0; x < width; ++x) {
      uint8_t want[4];
      EncodePixel(format, keepsFourthByte, picture[(size_t)y * width + x], want);
      const uint8_t* got = row + (size_t)(left + x) * screen.bytesPerPixel;
      for (int b = 0; b < screen.bytesPerPixel; ++b) {
        if (got[b] == want[b]) continue;
        if (wrong++ == 0) ADD_FAILURE() << "first wrong pixel at " << x << "," << y << " byte " << b;
        break;
      }
    }
  }
  return wrong;
}

// One expected call: its name and, where given (not -1), its arguments.
struct Expect {
  const char* name;
  int64_t a = -1;
  int64_t b = -1;
};

inline std::string DescribeCalls(int from) {
  std::string s;
  for (int i = from; i < sim::CallCount(); ++i) {
    const sim::Call& c = sim::CallAt(i);
    s += std::string(c.name) + "(" + std::to_string(c.a) + "," + std::to_string(c.b) + ") ";
  }
  return s;
}

// The calls recorded from index `from` on are exactly `expected`.
inline void ExpectCalls(int from, std::initializer_list<Expect> expected) {
  const std::string all = DescribeCalls(from);
  ASSERT_EQ(sim::CallCount() - from, (int)expected.size()) << all;
  int i = from;
  for (const Expect& e : expected) {
    const sim::Call& c = sim::CallAt(i++);
    EXPECT_STREQ(c.name, e.name) << "call " << i - 1 - from << ": " << all;
    if (e.a != -1) {
      EXPECT_EQ(c.a, e.a) << e.name << ": " << all;
    }
    if (e.b != -1) {
      EXPECT_EQ(c.b, e.b) << e.name << ": " << all;
    }
  }
}

inline int CountFrom(int from, const char* name) {
  int n = 0;
  for (int i = from; i < sim::CallCount(); ++i) n += std::string(sim::CallAt(i).name) == name;
  return n;
}

class DisplaySim : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    quitFlag = 0;
  }
  void TearDown() override {
    DisplayClose();
    sim::Reset();
  }
  static const DisplayState& State() { return DisplayStateView(); }
  // Where the client area's top-left corner is on the screen.
  static POINT ClientOrigin() {
    POINT p{0, 0};
    ClientToScreen(State().window, &p);
    return p;
  }

  std::vector<Pixel32> picture = MakePicture(640, 480);
};
