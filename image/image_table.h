// The image table: 256 numbered slots, each a picture of Pixel32 rows.
// Slot 0 is the screen image, slot 1 the camera image, slot 2 the icon sheet.
// Other modules read width, height and pixels directly and write the pixels
// in place.
#pragma once

#include <cstdint>

#include "mozeria.h"

struct ImageSlot {
  int32_t width;    // pixels per row
  int32_t height;   // rows
  Pixel32* pixels;  // width * height words, row 0 on top, or null when empty
};

constexpr int kImageSlotCount = 256;
extern ImageSlot ImageTable[kImageSlotCount];

// Marks every slot empty without releasing anything; called once at start-up.
void ImageTableReset();
bool ImageSlotIsEmpty(int32_t index);
// Releases the slot's buffer if it has one; width and height stay as they were.
void ImageSlotFree(int32_t index);
// Releases any old buffer, records the size and gives the slot a new,
// uncleared buffer of width * height words, starting on a 64-byte boundary.
// A buffer that cannot be had (negative sizes, a byte count too large, the
// allocator refusing) ends the program with one line on standard error and
// status 1, so no caller ever writes into a missing buffer.
void ImageSlotAllocate(int32_t index, int32_t width, int32_t height);
