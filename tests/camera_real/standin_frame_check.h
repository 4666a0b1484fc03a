// Shared by the real library's tests with stand-in cameras (the plugin's and
// the PipeWire ones): whether a captured frame is its mode's picture, and a
// buffer a test holds checked out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dsvl_modes.h"
#include "platform/dsvl.h"
#include "standin_picture.h"

// The largest block difference of a frame from its own picture: YUV and
// JPEG round trips stay well under it (measured: 21 at most, NV12 at
// 1280 x 720), another mode's picture is far over it (90 and more).
constexpr int kSamePicture = 30;

// Whether `frame` (top-down, as CaptureOne gives it) is camera `letter`'s
// picture of `mode`, and not that of the same mode at another rate, which
// only the label tells apart. `failure`: why there is no frame, if none.
inline testing::AssertionResult ShowsItsMode(const std::vector<uint32_t>& frame, char letter,
                                             const CameraMode& mode, const std::string& failure) {
  if (frame.size() != (size_t)mode.width * mode.height)
    return testing::AssertionFailure() << "no frame: " << failure;
  StandinModeCheck c = StandinCheckMode(frame.data(), letter, mode.format, mode.width,
                                        mode.height, mode.fpsNumerator, mode.fpsDenominator);
  if (c.own.mean >= 8.0 || c.own.worstBlock > kSamePicture || c.otherWorstBlock <= 60)
    return testing::AssertionFailure() << "mean " << c.own.mean << ", worst block "
                                       << c.own.worstBlock << ", against another rate's "
                                       << c.otherWorstBlock;
  return testing::AssertionSuccess();
}

struct Held {
  MemoryBufferHandle handle;
  BYTE* pixels = nullptr;
  int64_t sample = 0;
};
