/*
 * Filters, orders and words the capture modes that can be chosen. ValidCameraModes produces the
 * sorted list, PreselectedCameraMode picks a starting index in it, and CameraModeLabel makes the
 * text for a mode. Rates stay fractions and are compared exactly.
 */
#include "dsvl_modes.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace {

bool IsJpeg(const CameraMode& m) { return m.format == "MJPG"; }
int64_t Area(const CameraMode& m) { return (int64_t)m.width * m.height; }

// a/b against c/d for positive denominators: negative, zero or positive.
int CompareRates(const CameraMode& a, const CameraMode& b) {
  // Cross products in 64 bits avoid rounding: 30/1 against 30000/1001 compares 30030 with 30000,
  // so 30/1 is faster.
  int64_t l = (int64_t)a.fpsNumerator * b.fpsDenominator;
  int64_t r = (int64_t)b.fpsNumerator * a.fpsDenominator;
  return l < r ? -1 : l > r ? 1 : 0;
}

bool SameMode(const CameraMode& a, const CameraMode& b) {
  return a.camera == b.camera && a.format == b.format && a.width == b.width &&
         a.height == b.height && CompareRates(a, b) == 0;
}

// Ties only where SameMode holds, given positive sizes and rates, so repeats end up side by side.
// Change the two together.
bool ListedBefore(const CameraMode& a, const CameraMode& b) {
  if (a.camera != b.camera) return a.camera < b.camera;
  if (Area(a) != Area(b)) return Area(a) < Area(b);
  if (a.width != b.width) return a.width < b.width;
  if (int c = CompareRates(a, b)) return c > 0;
  if (IsJpeg(a) != IsJpeg(b)) return !IsJpeg(a);
  return a.format < b.format;
}

}  // namespace

std::vector<CameraMode> ValidCameraModes(const std::vector<CameraMode>& offered) {
  std::vector<CameraMode> modes;
  for (const CameraMode& m : offered) {
    if (m.width < kModeMinWidth || m.height < kModeMinHeight) continue;
    // Must come before the sort, since CompareRates needs positive denominators.
    if (m.fpsNumerator <= 0 || m.fpsDenominator <= 0) continue;
    modes.push_back(m);
  }
  std::stable_sort(modes.begin(), modes.end(), ListedBefore);
  // unique drops only neighbouring repeats, so it relies on the sort; the stable sort keeps the
  // one offered first.
  modes.erase(std::unique(modes.begin(), modes.end(), SameMode), modes.end());
  return modes;
}

int PreselectedCameraMode(const std::vector<CameraMode>& modes) {
  int best = -1;
  for (int i = 0; i < (int)modes.size(); ++i) {
    if (best < 0) {
      best = i;
      continue;
    }
    const CameraMode& m = modes[i];
    const CameraMode& b = modes[best];
    // Strict comparisons keep the earlier mode among equals. The camera plays no part, so a later
    // camera's smaller picture wins.
    if (Area(m) < Area(b) || (Area(m) == Area(b) && CompareRates(m, b) > 0)) best = i;
  }
  return best;
}

CameraMode TestPatternMode() { return CameraMode{-1, "Test pattern", "", 320, 240, 30, 1}; }

std::string FrameRateText(int numerator, int denominator) {
  char text[32];
  if (denominator > 0 && numerator % denominator == 0) {
    std::snprintf(text, sizeof text, "%d", numerator / denominator);
  } else {
    std::snprintf(text, sizeof text, "%.2f", denominator > 0 ? (double)numerator / denominator : 0.0);
    // Two decimals at most, without trailing zeros: 7.50 -> 7.5.
    size_t n = std::char_traits<char>::length(text);
    while (n > 0 && text[n - 1] == '0') text[--n] = '\0';
    // The point has kept the loop from eating whole digits: 29999/1000 prints as 30.00, then
    // becomes "30." and here "30".
    if (n > 0 && text[n - 1] == '.') text[--n] = '\0';
  }
  return text;
}

std::string CameraModeLabel(const CameraMode& mode) {
  std::string label = mode.cameraName + " \u2014 ";
  // The test pattern has no format, so its label goes straight to the size.
  if (!mode.format.empty()) label += mode.format + " ";
  label += std::to_string(mode.width) + " \u00D7 " + std::to_string(mode.height) + " @ " +
           FrameRateText(mode.fpsNumerator, mode.fpsDenominator) + " fps";
  return label;
}
