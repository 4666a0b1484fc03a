/*
 * Checks how offered camera modes are filtered, sorted, preselected and put into words. Results of
 * ValidCameraModes are compared as label text, so one expected list fixes both content and order.
 * The preselection test hands lists straight to PreselectedCameraMode, some of them unsorted, so
 * that choice must not depend on earlier sorting.
 */
#include <gtest/gtest.h>

#include "core/dsvl_modes.h"

namespace {

CameraMode Mode(int camera, const char* format, int w, int h, int num, int den = 1) {
  return CameraMode{camera, camera == 0 ? "Front" : "Back", format, w, h, num, den};
}

std::vector<std::string> Labels(const std::vector<CameraMode>& modes) {
  std::vector<std::string> out;
  for (const CameraMode& m : modes) out.push_back(CameraModeLabel(m));
  return out;
}

// Both sides must reach the minimum: 319 x 240 and 320 x 239 each miss it by one. A rate of 0 is
// dropped, and 60/2 equals 30/1, so it repeats the mode before it.
TEST(CameraModes, SmallModesBadRatesAndRepeatsAreLeftOut) {
  std::vector<CameraMode> offered = {
      Mode(0, "YUY2", 160, 120, 30), Mode(0, "YUY2", 319, 240, 30), Mode(0, "YUY2", 320, 239, 30),
      Mode(0, "YUY2", 320, 240, 0),  Mode(0, "YUY2", 320, 240, 30), Mode(0, "YUY2", 320, 240, 60, 2),
      Mode(0, "MJPG", 176, 144, 30),
  };
  EXPECT_EQ(Labels(ValidCameraModes(offered)),
            std::vector<std::string>{"Front \u2014 YUY2 320 \u00D7 240 @ 30 fps"});
  EXPECT_TRUE(ValidCameraModes({Mode(0, "YUY2", 160, 120, 30)}).empty());
}

// Rate counts before format: at 640 x 480, MJPG at 30 precedes YUY2 at 15, while among the 30 fps
// modes raw NV12 and YUY2 come ahead of MJPG.
TEST(CameraModes, ListIsByCameraThenSizeThenRateRawFirst) {
  std::vector<CameraMode> offered = {
      Mode(1, "YUY2", 320, 240, 30),  Mode(0, "MJPG", 1280, 720, 30), Mode(0, "MJPG", 640, 480, 30),
      Mode(0, "YUY2", 640, 480, 15),  Mode(0, "YUY2", 640, 480, 30),  Mode(0, "NV12", 640, 480, 30),
      Mode(0, "YUY2", 800, 600, 20),
  };
  EXPECT_EQ(Labels(ValidCameraModes(offered)),
            (std::vector<std::string>{
                "Front \u2014 NV12 640 \u00D7 480 @ 30 fps",
                "Front \u2014 YUY2 640 \u00D7 480 @ 30 fps",
                "Front \u2014 MJPG 640 \u00D7 480 @ 30 fps",
                "Front \u2014 YUY2 640 \u00D7 480 @ 15 fps",
                "Front \u2014 YUY2 800 \u00D7 600 @ 20 fps",
                "Front \u2014 MJPG 1280 \u00D7 720 @ 30 fps",
                "Back \u2014 YUY2 320 \u00D7 240 @ 30 fps",
            }));
}

TEST(CameraModes, PreselectionIsTheSmallestAtItsHighestRate) {
  struct Case {
    std::vector<CameraMode> modes;
    // An index into modes as given, or -1 for an empty list. In the last case 30000/1001 is about
    // 29.97, just under 30, so index 2 beats index 1.
    int expected;
  } cases[] = {
      {{}, -1},
      {{Mode(0, "YUY2", 640, 480, 30)}, 0},
      // Smallest size wins over a higher rate at a bigger size.
      {{Mode(0, "YUY2", 320, 240, 15), Mode(0, "MJPG", 640, 480, 60)}, 0},
      {{Mode(0, "MJPG", 640, 480, 60), Mode(0, "YUY2", 320, 240, 15), Mode(0, "MJPG", 320, 240, 30)},
       2},
      // Among equals, the first listed (so the first camera).
      {{Mode(0, "YUY2", 320, 240, 30), Mode(0, "MJPG", 320, 240, 30), Mode(1, "YUY2", 320, 240, 30)},
       0},
      {{Mode(0, "YUY2", 640, 480, 30), Mode(1, "YUY2", 320, 240, 30000, 1001),
        Mode(1, "YUY2", 320, 240, 30)},
       2},
  };
  for (const Case& c : cases) EXPECT_EQ(PreselectedCameraMode(c.modes), c.expected);
}

TEST(CameraModes, LabelsAndRates) {
  EXPECT_EQ(CameraModeLabel(Mode(0, "MJPG", 640, 480, 30)), "Front \u2014 MJPG 640 \u00D7 480 @ 30 fps");
  EXPECT_EQ(CameraModeLabel(TestPatternMode()), "Test pattern \u2014 320 \u00D7 240 @ 30 fps");
  // Rates are rounded to two decimals without trailing zeros: 15/2 gives 7.5 and 5/3 gives 1.67.
  struct Rate {
    int num, den;
    const char* text;
  } rates[] = {{30, 1, "30"}, {60, 2, "30"}, {15, 2, "7.5"}, {30000, 1001, "29.97"}, {5, 3, "1.67"}};
  for (const Rate& r : rates) EXPECT_EQ(FrameRateText(r.num, r.den), r.text);
}

}  // namespace
