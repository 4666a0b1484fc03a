// The simulated GetAsyncKeyState: what the main loop's Escape test sees for
// each way a key can be pressed between queries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/win32.h"
#include "sim/keyboard_sim.h"
#include "sim/sim.h"

namespace {

uint16_t Query(int vk) { return (uint16_t)GetAsyncKeyState(vk); }

class KeyboardSim : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
  }
};

// Script: d = Escape down, u = Escape up, q = query (checked against the
// next expected value).
struct Case {
  const char* name;
  const char* script;
  std::vector<uint16_t> expected;
};

TEST_F(KeyboardSim, EscapeStateAtEachQuery) {
  const Case cases[] = {
      {"nothing pressed", "qq", {0, 0}},
      {"tapped between queries", "qduq", {0, 0x0001}},
      {"pressed bit cleared once reported", "duqq", {0x0001, 0}},
      {"two taps count once", "duduq", {0x0001}},
      {"held", "dqq", {0x8001, 0x8000}},
      {"held, then released", "dqquq", {0x8001, 0x8000, 0}},
      {"released and pressed again while held", "dqudq", {0x8001, 0x8001}},
      {"release without press", "uq", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::ClearKeys();
    std::vector<uint16_t> got;
    for (const char* s = c.script; *s; ++s) {
      if (*s == 'd') sim::KeyDown(VK_ESCAPE);
      if (*s == 'u') sim::KeyUp(VK_ESCAPE);
      if (*s == 'q') got.push_back(Query(VK_ESCAPE));
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(KeyboardSim, KeysAreIndependentAndOutOfRangeCodesAnswerZero) {
  const int kKeyA = 0x41;
  sim::KeyDown(VK_ESCAPE);
  EXPECT_EQ(Query(kKeyA), 0);
  sim::KeyDown(kKeyA);
  sim::KeyUp(kKeyA);
  EXPECT_EQ(Query(kKeyA), 0x0001);
  EXPECT_EQ(Query(VK_ESCAPE), 0x8001);  // untouched by the other key's query

  for (int vk : {-1, 256, 0x10000}) {
    sim::KeyDown(vk);  // ignored, not written out of bounds
    EXPECT_EQ(Query(vk), 0) << vk;
  }
}

TEST_F(KeyboardSim, ClearKeysReleasesEverything) {
  sim::KeyDown(VK_ESCAPE);
  sim::ClearKeys();
  EXPECT_EQ(Query(VK_ESCAPE), 0);
}

TEST_F(KeyboardSim, EveryQueryIsRecordedWithItsKey) {
  Query(VK_ESCAPE);
  Query(0x41);
  ASSERT_EQ(sim::CountOf("GetAsyncKeyState"), 2);
  EXPECT_EQ(sim::CallAt(0).a, VK_ESCAPE);
  EXPECT_EQ(sim::CallAt(1).a, 0x41);
}

TEST_F(KeyboardSim, FailedQueryAnswersZeroAndKeepsThePressForLater) {
  sim::KeyDown(VK_ESCAPE);
  sim::KeyUp(VK_ESCAPE);
  sim::Fail("GetAsyncKeyState", 1);
  EXPECT_EQ(Query(VK_ESCAPE), 0);
  EXPECT_EQ(Query(VK_ESCAPE), 0x0001);
  EXPECT_EQ(sim::CountOf("GetAsyncKeyState"), 2);
}

}  // namespace
