// A test card of known colours: eight colour bars, grey and channel ramps, a
// checkerboard and a one-pixel white border, so that colour, scaling and the
// edges can be judged by eye and checked pixel by pixel.
#pragma once

#include <cstdint>

#include "mozeria.h"

inline Pixel32 TestCardPixel(int x, int y, int width, int height) {
  if (x == 0 || y == 0 || x == width - 1 || y == height - 1) return 0xFFFFFFFFu;  // border
  const int band = y * 4 / height;
  if (band == 0) {  // white, yellow, cyan, green, magenta, red, blue, black
    static const Pixel32 bars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                    0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    return bars[x * 8 / width];
  }
  const uint32_t ramp = (uint32_t)(x * 255 / (width - 1));
  if (band == 1) return 0xFF000000u | ramp << 16 | ramp << 8 | ramp;  // grey
  if (band == 2) {  // red, green, blue ramps, a third of the band each
    const int third = (y - height / 2) * 3 / (height / 4);
    return 0xFF000000u | ramp << (16 - 8 * third);
  }
  return ((x / 16 + y / 16) & 1) ? 0xFF202020u : 0xFFE0E0E0u;  // checkerboard
}

inline void FillTestCard(Pixel32* pixels, int width, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[(size_t)y * width + x] = TestCardPixel(x, y, width, height);
}
