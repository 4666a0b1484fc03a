// The program's icon: a small mosaic of our own icons, drawn as pixel art.
#pragma once

#include <cstdint>
#include <vector>

// The icon's side in pixels: 4 x 4 tiles of 16 x 16.
constexpr int kAppIconSize = 64;

// The icon as kAppIconSize * kAppIconSize words 0xAARRGGBB, top row first;
// every pixel is either opaque or (at the rounded corners) fully clear.
std::vector<uint32_t> DrawAppIcon();
