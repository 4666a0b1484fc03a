// The program's icon in the forms a desktop and the program take it: PNG at
// each size of the icon theme, SVG, and a C++ header for the binary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// `side` x `side` words 0xAARRGGBB, top row first, resampled to `size` x
// `size` by area: each new pixel is the mean of the source area it covers
// (colours weighted by their alpha). Whole-number enlargements repeat pixels.
std::vector<uint32_t> ResampleIcon(const std::vector<uint32_t>& pixels, int side, int size);

// The bytes of an 8-bit RGBA PNG file of the `size` x `size` pixels.
std::vector<uint8_t> PngOfIcon(const std::vector<uint32_t>& pixels, int size);

// The pixels as squares: one path of runs per colour, on a grid of `side`
// units, so that any renderer draws exactly the pixel art at its own size.
std::string SvgOfIcon(const std::vector<uint32_t>& pixels, int side);

// A header defining kProgramIconSize and kProgramIcon (the words, row by row).
std::string HeaderOfIcon(const std::vector<uint32_t>& pixels, int side);
