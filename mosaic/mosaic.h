// The mosaic engine: the icons' average colours, measured once, and the
// screen image rebuilt from the camera image on every pass.
#pragma once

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

// The palette as measured, for tests and tools.
const IconPalette& MosaicPalette();
