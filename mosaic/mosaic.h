// The mosaic engine: the icons' average colours, measured once, and the
// screen image rebuilt from the camera image on every pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mozeria.h"
#include "platform/win32.h"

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

// Rebuilds slot 0 from slot 1, the sheet and the palette: every icon stamped.
void ComposeMosaic();

// Writes the mosaic of the camera picture not mirrored into `out` (640 x 480,
// rows `outStride` pixels apart), from a screen image that ComposeMosaic made
// (rows `screenStride` apart): the same icon for each block, block columns in
// reverse order, icons upright. `out` must not overlap `screen`.
void MosaicStampUnmirrored(const Pixel32* screen, ptrdiff_t screenStride, Pixel32* out,
                           ptrdiff_t outStride);

// The same picture in slot 0, with only the icons stamped whose choice
// differs from what slot 0 holds: what the main loop runs once per pass.
// Blocks whose averages are those of the last compose keep their icon
// without a search. What slot 0 holds is known from the last compose (of
// either kind) into the same buffer from the same sheet and palette; a new
// palette (BuildIconPalette) or buffer stamps every icon again, and so does
// the next compose after MosaicScreenWritten.
void ComposeMosaicChanges();

// Slot 0 was written by something other than the compose: the next compose
// stamps every icon.
void MosaicScreenWritten();

// The icons the last compose stamped: their blocks (row by row, 0 to 1199)
// in ascending order. All 1200 after ComposeMosaic; none when the last
// ComposeMosaicChanges found nothing to change.
struct MosaicChanges {
  int count;
  uint16_t blocks[kBlocksAcross * kBlocksDown];
};
const MosaicChanges& MosaicLastChanges();

// The last compose's stamped icons as at most `capacity` rectangles of slot
// 0 (left, top, right, bottom in pixels) covering exactly those icons when
// that many suffice: runs of icons along a block row, merged with the same
// run of the rows below. Past `capacity` whole runs of rows are joined,
// covering unchanged icons too (at worst one rectangle round all). Returns
// how many; 0 when nothing changed.
int MosaicChangedAreas(RECT* areas, int capacity);
// The same for any list of changed blocks.
int MosaicAreasOf(const MosaicChanges& changes, RECT* areas, int capacity);

// The palette as measured, for tests and tools.
const IconPalette& MosaicPalette();
