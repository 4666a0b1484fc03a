/*
 * Averages the red, green and blue of every icon in the sheet and keeps the result twice, plain
 * and packed into integers for a search. The packed copy is derived from the plain one, so both
 * are refilled together. The sheet's pixels must be loaded, with the checked size, before the
 * build reads them.
 */
#include <climits>

#include "mosaic/mosaic.h"
#include "mosaic/mosaic_fast.h"
#include "image/image_table.h"
#include "platform/launcher.h"

namespace {
IconPalette palette;
PackedIconPalette packed;
}  // namespace

const IconPalette& MosaicPalette() { return palette; }
const PackedIconPalette& MosaicPackedPalette() { return packed; }

void CheckIconSheetSize(const char* path) {
  const ImageSlot& sheet = ImageTable[kSheetSlot];
  // The engine reads the sheet with the fixed stride: any other width would
  // give the wrong icons, a narrower one rows beyond its buffer.
  if (sheet.pixels && sheet.width == kSheetStride && sheet.height >= kSheetMinHeight) return;
  EndOnFatalError("\"%s\" is %d x %d pixels; an icon sheet must be %d pixels wide and at least %d "
                  "high",
                  path, (int)sheet.width, (int)sheet.height, kSheetStride, kSheetMinHeight);
}

void PackIconPalette(const IconPalette& palette, PackedIconPalette* packed) {
  for (int n = 0; n < kIconCount; ++n) {
    int32_t red = palette.red[n], green = palette.green[n], blue = palette.blue[n];
    bool candidate = n != 0;
    // Icon 0 is no candidate: zero colours and the largest bias keep it last. For others, 32 * 255
    // = 8160 fits 16 bits.
    packed->blueGreen[2 * n] = (int16_t)(candidate ? 32 * blue : 0);
    packed->blueGreen[2 * n + 1] = (int16_t)(candidate ? 32 * green : 0);
    packed->redZero[2 * n] = (int16_t)(candidate ? 32 * red : 0);
    packed->redZero[2 * n + 1] = 0;
    // The factor 512 leaves the low nine bits for n, at most 319, so equal squared lengths order
    // by icon number.
    packed->bias[n] =
        candidate ? 512 * (red * red + green * green + blue * blue) + n : INT32_MAX;
  }
}

void BuildIconPalette() {
  const Pixel32* sheet = ImageTable[kSheetSlot].pixels;
  for (int n = 0; n < kIconCount; ++n) {
    // Icon 70 is in row 1, column 6: 16 * 1024 + 96 = pixel 16480.
    const Pixel32* icon =
        sheet + (kIconSize * (n / kIconsPerRow)) * kSheetStride + kIconSize * (n % kIconsPerRow);
    int32_t red = 0, green = 0, blue = 0;
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x) {
        Pixel32 p = icon[y * kSheetStride + x];
        red += (p >> 16) & 0xFF;
        green += (p >> 8) & 0xFF;
        blue += p & 0xFF;
      }
    palette.red[n] = red / (kIconSize * kIconSize);
    palette.green[n] = green / (kIconSize * kIconSize);
    palette.blue[n] = blue / (kIconSize * kIconSize);
  }
  PackIconPalette(palette, &packed);
  MosaicPaletteChanged();
}
