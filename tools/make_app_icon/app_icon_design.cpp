#include "app_icon_design.h"

#include <cstddef>

#include "icon_art.h"

namespace {

constexpr int kTiles = kAppIconSize / kIconSize;

// One tile a row, left to right, top to bottom: the drawing and its tile's
// colour. The colours run from warm at the top left to cool at the bottom
// right, as a camera picture's mosaic would.
struct Tile {
  const char* drawing;
  uint32_t colour;  // 0xRRGGBB
};
const Tile kDesign[kTiles * kTiles] = {
    {"M", 0xE0393E},     {"star", 0xF06A2A},  {"play button", 0xF59E1B}, {"play", 0xF2C81E},
    {"globe", 0xF0772E}, {"target", 0xF7B026},   {"check", 0x9CC83A}, {"feed", 0x3FB46A},
    {"bolt", 0xF4B52A},  {"mail", 0x6FBE45},  {"cloud", 0x2BA7A0}, {"search", 0x2F86D2},
    {"house", 0x58B652}, {"moon", 0x2A96B8},  {"pin", 0x3B6FD6},   {"ring", 0x6A4FC8},
};

// Ink that stands out from the tile: near-white on dark tiles, near-black on light.
uint32_t InkFor(uint32_t tile) {
  const int r = (int)(tile >> 16 & 0xFF), g = (int)(tile >> 8 & 0xFF), b = (int)(tile & 0xFF);
  const int luma = (299 * r + 587 * g + 114 * b) / 1000;
  return luma > 150 ? 0x2A2320u : 0xFFFDF6u;
}

// Corners rounded to a radius of 6 pixels, judged at each pixel's centre.
bool InsideRoundedSquare(int x, int y) {
  constexpr int kRadius2 = 12;  // twice the radius, in half pixels
  const int cx = 2 * x + 1, cy = 2 * y + 1, far = 2 * kAppIconSize;
  const int dx = cx < kRadius2 ? kRadius2 - cx : cx > far - kRadius2 ? cx - (far - kRadius2) : 0;
  const int dy = cy < kRadius2 ? kRadius2 - cy : cy > far - kRadius2 ? cy - (far - kRadius2) : 0;
  return dx * dx + dy * dy <= kRadius2 * kRadius2;
}

}  // namespace

std::vector<uint32_t> DrawAppIcon() {
  std::vector<uint32_t> pixels(std::size_t(kAppIconSize) * kAppIconSize, 0);
  for (int t = 0; t < kTiles * kTiles; ++t) {
    const IconMask mask = DrawIcon(DrawingNamed(kDesign[t].drawing), kSquareTile);
    const uint32_t tile = kDesign[t].colour, ink = InkFor(tile);
    const int left = kIconSize * (t % kTiles), top = kIconSize * (t / kTiles);
    // Pixel art: each pixel is the ink or the tile, whichever covers more of it.
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x)
        pixels[(std::size_t)(top + y) * kAppIconSize + left + x] = 0xFF000000u | (mask.ink[y][x] >= 0.5f ? ink : tile);
  }
  for (int y = 0; y < kAppIconSize; ++y)
    for (int x = 0; x < kAppIconSize; ++x)
      if (!InsideRoundedSquare(x, y)) pixels[(std::size_t)y * kAppIconSize + x] = 0;
  return pixels;
}
