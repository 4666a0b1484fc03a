// Shared by the end-to-end checkers: reading a screenshot, comparing what
// the window shows with the screen image the scalar reference makes, and
// waiting for the camera's next picture.
#pragma once

#include <cstdint>
#include <vector>

#include "mozeria.h"

// An 8-bit binary PPM (what `import -depth 8` writes), as RGB bytes.
bool ReadPpm(const char* path, int* width, int* height, std::vector<uint8_t>* rgb);

// Compares the 1200 icon places of a 640 x 480 RGB screenshot with the screen
// image `expected` (640 x 480 words, top-down), block by block, where `use`
// (40 x 30 flags, row by row; empty for all) says so. Returns how many
// differ, naming the first few on standard error with `who` in front;
// *compared gets how many were compared.
int DifferingBlocks(const std::vector<uint8_t>& shot, const Pixel32* expected,
                    const std::vector<bool>& use, int* compared, const char* who);

// Waits (up to 5 s) for the grab to deliver a camera image (slot 1, which
// must be allocated) different from `previous`, and copies it into `frame`.
bool GrabNewFrame(const std::vector<Pixel32>& previous, std::vector<Pixel32>* frame);
