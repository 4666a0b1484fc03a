/*
 * Measures how far a captured frame is from the picture its mode should show, by drawing that
 * picture afresh and comparing channel by channel. The mode check runs this comparison twice, with
 * the label of the true rate and with that of the doubled one.
 */
#include <cstdlib>
#include <vector>

#include "standin_picture.h"

StandinDifference StandinCompare(const uint32_t* frame, int width, int height, ptrdiff_t stride,
                                 const std::string& label) {
  std::vector<uint32_t> ideal((size_t)width * height);
  StandinPicture(ideal.data(), width, height, width, label);
  StandinDifference d{0, 0};
  int64_t total = 0;
  for (int by = 0; by + 8 <= height; by += 8)
    for (int bx = 0; bx + 8 <= width; bx += 8) {
      // Signed, so that blur around an edge cancels out within a block, while `total` adds up
      // absolute differences.
      int sums[3] = {0, 0, 0};  // got minus wanted, per channel, over the block
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) {
          // The stride is signed, so a negative one walks up through memory.
          uint32_t got = frame[y * stride + x], want = ideal[(size_t)y * width + x];
          for (int c = 0; c < 3; ++c) {
            int g = (int)(got >> (8 * c) & 0xFF), w = (int)(want >> (8 * c) & 0xFF);
            sums[c] += g - w;
            total += std::abs(g - w);
          }
        }
      // Whole division: a sum of 640 over 64 pixels gives 10, one of 63 gives 0.
      for (int s : sums)
        if (std::abs(s) / 64 > d.worstBlock) d.worstBlock = std::abs(s) / 64;
    }
  d.mean = (double)total / (3.0 * (width / 8 * 8) * (height / 8 * 8));
  return d;
}

StandinModeCheck StandinCheckMode(const uint32_t* frame, char letter, const std::string& format,
                                  int width, int height, int fpsNumerator, int fpsDenominator) {
  auto label = [&](int rate) {
    return StandinLabel(letter, format, width, height, rate, fpsDenominator, 0);
  };
  return StandinModeCheck{StandinCompare(frame, width, height, width, label(fpsNumerator)),
                          StandinCompare(frame, width, height, width, label(fpsNumerator * 2))
                              .worstBlock};
}
