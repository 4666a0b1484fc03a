// The capture modes the format dialog offers: every mode of every camera that
// gives at least 320 x 240 pixels (the program crops that much out of each
// frame), in one flat list, plus the test pattern as the last choice.
#pragma once

#include <string>
#include <vector>

struct CameraMode {
  int camera;              // index of the camera in the machine's list, -1: test pattern
  std::string cameraName;  // as the camera calls itself
  std::string format;      // "MJPG" for JPEG, else the raw format's name ("YUY2", "NV12", ...)
  int width, height;
  int fpsNumerator, fpsDenominator;  // frame rate as a fraction, denominator > 0
};

constexpr int kModeMinWidth = 320;
constexpr int kModeMinHeight = 240;

// Leaves out modes smaller than 320 x 240, rates that are not positive and
// repeats, and orders the rest: by camera, then by picture size (smallest
// first), then by rate (highest first), raw formats before MJPG (they need no
// decoding), then by format name.
std::vector<CameraMode> ValidCameraModes(const std::vector<CameraMode>& offered);

// The mode a dialog starts on: the smallest picture, at the highest rate that
// size is offered with; the first in list order among equals. -1 for none.
int PreselectedCameraMode(const std::vector<CameraMode>& modes);

// The test pattern as a mode: 320 x 240, 30 frames per second.
CameraMode TestPatternMode();

// "Camera name — MJPG 640 × 480 @ 30 fps", "Test pattern — 320 × 240 @ 30 fps".
std::string CameraModeLabel(const CameraMode& mode);

// A frame rate for people: "30", "7.5", "29.97".
std::string FrameRateText(int numerator, int denominator);
