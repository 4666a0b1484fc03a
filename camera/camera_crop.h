// The grab's copy: the top-left 320 x 240 of a bottom-up frame, turned
// top-down and mirrored left to right.
#pragma once

#include <cstdint>

#include "mozeria.h"

// camera[j * 320 + 319 - k] = frame[(frameHeight - 1 - j) * frameWidth + k]
// for rows j < 240 and columns k < 320, whole words. The frame must be at
// least 320 x 240. Uses the fast path where the machine has one.
void CameraCropMirror(Pixel32* camera, const Pixel32* frame, int32_t frameWidth,
                      int32_t frameHeight);

// The same, one word at a time: the reference the fast path is held to.
void CameraCropMirrorReference(Pixel32* camera, const Pixel32* frame, int32_t frameWidth,
                               int32_t frameHeight);
