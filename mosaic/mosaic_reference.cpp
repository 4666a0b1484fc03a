/*
 * Builds the screen image directly from the camera and sheet slots, keeping no state of its own.
 * Each camera block is averaged, matched against the plain palette by an exhaustive search, and
 * replaced by the chosen icon's pixels. The palette must already be built from the sheet now
 * loaded.
 */
#include <cstring>

#include "mosaic/mosaic_reference.h"
#include "image/image_table.h"

int NearestIconReference(const IconPalette& palette, int32_t red, int32_t green, int32_t blue) {
  // Channels within 0 to 255 give at most 3 * 255 * 255 = 195075, so icon 1 always beats this
  // start and 0 is never returned.
  int32_t best = 1000000000;
  int chosen = 0;
  for (int n = 1; n < kIconCount; ++n) {
    int32_t db = palette.blue[n] - blue, dg = palette.green[n] - green,
            dr = palette.red[n] - red;
    int32_t distance = db * db + dg * dg + dr * dr;
    if (distance < best) {
      best = distance;
      chosen = n;
    }
  }
  return chosen;
}

void ComposeMosaicReference() {
  MosaicScreenWritten();  // the kernels' record of slot 0 is not kept here
  const Pixel32* camera = ImageTable[kCameraSlot].pixels;
  const Pixel32* sheet = ImageTable[kSheetSlot].pixels;
  Pixel32* screen = ImageTable[kScreenSlot].pixels;
  const IconPalette& palette = MosaicPalette();
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; ++column) {
      int32_t red = 0, green = 0, blue = 0;
      for (int y = 0; y < kBlockSize; ++y)
        for (int x = 0; x < kBlockSize; ++x) {
          Pixel32 p = camera[(kBlockSize * row + y) * kCameraWidth + kBlockSize * column + x];
          red += (p >> 16) & 0xFF;
          green += (p >> 8) & 0xFF;
          blue += p & 0xFF;
        }
      // 64 is the block's 8 x 8 pixels; the division drops the fraction, as the palette's averages
      // do.
      int n = NearestIconReference(palette, red / 64, green / 64, blue / 64);
      const Pixel32* icon = sheet + (kIconSize * (n / kIconsPerRow)) * kSheetStride +
                            kIconSize * (n % kIconsPerRow);
      Pixel32* target = screen + (kIconSize * row) * kScreenWidth + kIconSize * column;
      for (int y = 0; y < kIconSize; ++y)
        std::memcpy(target + y * kScreenWidth, icon + y * kSheetStride,
                    kIconSize * sizeof(Pixel32));
    }
}
