// Shared by the camera tests: a fresh simulated platform, slot 1 filled with
// a marker, and pictures laid out the way the camera delivers them.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "image/image_table.h"
#include "mozeria.h"
#include "sim/camera_sim.h"
#include "sim/sim.h"

constexpr Pixel32 kUntouched = 0xDEADBEEFu;

// A picture pixel that says where it is: row in bits 12-23, column in 0-11,
// and a fourth byte that varies too, so whole words must be copied.
inline Pixel32 PicturePixel(int row, int column) {
  return (Pixel32)((row * 7 + column) & 0xFF) << 24 | (Pixel32)row << 12 | (Pixel32)column;
}

// A width x height picture as the camera delivers it: bottom row first.
inline std::vector<Pixel32> BottomUpFrame(int width, int height) {
  std::vector<Pixel32> frame((size_t)width * height);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column)
      frame[(size_t)(height - 1 - row) * width + column] = PicturePixel(row, column);
  return frame;
}

inline Pixel32 CameraPixel(int row, int column) {
  return ImageTable[kCameraSlot].pixels[row * kCameraWidth + column];
}

inline bool SlotUntouched() {
  for (int i = 0; i < kCameraWidth * kCameraHeight; ++i)
    if (ImageTable[kCameraSlot].pixels[i] != kUntouched) return false;
  return true;
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    ImageTableReset();
    ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
    MarkSlot();
  }
  void TearDown() override { ImageSlotFree(kCameraSlot); }
  static void MarkSlot() {
    for (int i = 0; i < kCameraWidth * kCameraHeight; ++i)
      ImageTable[kCameraSlot].pixels[i] = kUntouched;
  }
};
