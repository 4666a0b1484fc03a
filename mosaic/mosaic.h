// The mosaic engine: the icons' average colours, measured once, and the
// screen image rebuilt from the camera image on every pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mozeria.h"

// Each channel's average over an icon's 256 pixels, rounded down, by icon number.
struct IconPalette {
  int32_t red[kIconCount];
  int32_t green[kIconCount];
  int32_t blue[kIconCount];
};

// Ends the program with one line on standard error and status 1 when the icon
// sheet in slot 2 does not fit the engine (not 1024 pixels wide, or shorter
// than 80 rows). `path` names the file in that line.
void CheckIconSheetSize(const char* path);

// Measures the icons of slot 2 into the palette. Once, after the sheet is loaded.
void BuildIconPalette();

// Rebuilds slot 0 from slot 1, the sheet and the palette. Once per pass.
void ComposeMosaic();

// Writes the mosaic of the camera picture not mirrored into `out` (640 x 480,
// rows `outStride` pixels apart), from a screen image that ComposeMosaic made
// (rows `screenStride` apart): the same icon for each block, block columns in
// reverse order, icons upright. `out` must not overlap `screen`.
void MosaicStampUnmirrored(const Pixel32* screen, ptrdiff_t screenStride, Pixel32* out,
                           ptrdiff_t outStride);

// The palette as measured, for tests and tools.
const IconPalette& MosaicPalette();
