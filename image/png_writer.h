// A picture of Pixel32 rows written as a PNG file through libpng.
#pragma once

#include <cstdint>
#include <cstdio>

#include "mozeria.h"

// Writes `height` rows of `width` words (row 0 on top, rows back to back) to
// the open stream as an 8-bit RGB PNG; the fourth byte is left out. Flushes
// the stream. False when the picture is empty or the stream fails; errno then
// says why (EINVAL for an empty picture).
bool WritePngFile(FILE* file, const Pixel32* pixels, int32_t width, int32_t height);
