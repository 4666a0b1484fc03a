#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "camera/camera_crop.h"

namespace {

// The fast path gives exactly the reference's words, for frames of several
// shapes (rows longer than the crop, odd widths).
TEST(CameraCrop, FastPathMatchesTheReference) {
  struct Size {
    int width, height;
  } sizes[] = {{320, 240}, {321, 240}, {322, 245}, {640, 480}, {1279, 721}};
  for (const Size& s : sizes) {
    std::vector<Pixel32> frame((size_t)s.width * s.height);
    uint32_t x = 12345;
    for (Pixel32& p : frame) p = x = x * 1664525u + 1013904223u;
    std::vector<Pixel32> fast(kCameraWidth * kCameraHeight, 0), slow(fast.size(), 1);
    CameraCropMirror(fast.data(), frame.data(), s.width, s.height);
    CameraCropMirrorReference(slow.data(), frame.data(), s.width, s.height);
    EXPECT_EQ(fast, slow) << s.width << " x " << s.height;
  }
}

}  // namespace
