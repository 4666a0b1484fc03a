// The stand-in cameras' picture: what every frame of a mode shows, so that a
// test can tell which camera, format, size and rate reached the window. A
// colour ramp over the whole frame (red grows to the right, green downwards)
// under a blue checkerboard of 32-pixel squares, a red square in the top-left
// corner, and a label near it in black on white, e.g.
//   CAMERA A / YUY2 / 640X480 / 30 FPS        (and BACK 1 once it came back)
// Nothing in it is symmetric left to right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The label's lines, joined by '\n'.
std::string StandinLabel(char camera, const std::string& format, int width, int height,
                         int fpsNumerator, int fpsDenominator, int returns);

// Draws the picture into width x height words 0x00RRGGBB (BGRx bytes),
// rows top-down, `stride` words apart.
void StandinPicture(uint32_t* bgrx, int width, int height, int stride, const std::string& label);

// How far a captured frame (BGRx words, `stride` words apart, negative for a
// bottom-up frame given by its top row) is from the picture it should show:
// the mean difference per channel over all pixels, and the largest
// difference of any channel's average over an 8 x 8 block. Conversions to
// YUV and JPEG and back blur edges a little; a wrong size, crop, channel
// order or label shows as tens.
struct StandinDifference {
  double mean;
  int worstBlock;
};
StandinDifference StandinCompare(const uint32_t* frame, int width, int height, ptrdiff_t stride,
                                 const std::string& label);

// A frame that should be camera `letter`'s picture of a mode (top-down,
// `width` words a row): how far it is from it, and the worst block against
// the picture of the same mode at twice the rate, which only the label
// tells apart (far off, for a frame of the mode).
struct StandinModeCheck {
  StandinDifference own;
  int otherWorstBlock;
};
StandinModeCheck StandinCheckMode(const uint32_t* frame, char letter, const std::string& format,
                                  int width, int height, int fpsNumerator, int fpsDenominator);
