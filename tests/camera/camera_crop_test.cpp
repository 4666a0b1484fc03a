#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/camera_crop.h"

namespace {

// Every version this processor runs, and the shipped one, give exactly the
// reference's words, for frames of several shapes (rows longer than the
// crop, odd widths).
TEST(CameraCrop, EveryVersionMatchesTheReference) {
  struct Version {
    std::string name;
    void (*cropMirror)(Pixel32*, const Pixel32*, int32_t, int32_t);
  };
  std::vector<Version> versions = {{"shipped", CameraCropMirror}};
  for (const CameraCropKernel* kernel : CameraCropKernels())
    if (CpuRuns(kernel->needs)) versions.push_back({kernel->name, kernel->cropMirror});
  struct Size {
    int width, height;
  } sizes[] = {{320, 240}, {321, 240}, {322, 245}, {640, 480}, {1279, 721}};
  for (const Size& s : sizes) {
    std::vector<Pixel32> frame((size_t)s.width * s.height);
    uint32_t x = 12345;
    for (Pixel32& p : frame) p = x = x * 1664525u + 1013904223u;
    std::vector<Pixel32> expected(kCameraWidth * kCameraHeight, 1);
    CameraCropMirrorReference(expected.data(), frame.data(), s.width, s.height);
    for (const Version& version : versions) {
      std::vector<Pixel32> camera(expected.size(), 0);
      version.cropMirror(camera.data(), frame.data(), s.width, s.height);
      EXPECT_EQ(camera, expected) << version.name << ", " << s.width << " x " << s.height;
    }
  }
}

}  // namespace
