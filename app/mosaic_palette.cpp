/*
 * Reduces each icon of the loaded sheet to one average colour, kept for the whole run; the size
 * check goes first, since the averaging relies on pixels being there for every icon.
 */
#include <cstdio>
#include <cstdlib>

#include "app/mosaic.h"
#include "image/image_table.h"

namespace {
IconPalette palette;
}

const IconPalette& MosaicPalette() { return palette; }

void CheckIconSheetSize(const char* path) {
  const ImageSlot& sheet = ImageTable[kSheetSlot];
  // A slot without pixels fails here too, whatever its size.
  if (sheet.pixels && sheet.width >= kSheetStride && sheet.height >= kSheetMinHeight) return;
  std::fprintf(stderr, "\"%s\" is %d x %d pixels; an icon sheet must be at least %d x %d\n", path,
               (int)sheet.width, (int)sheet.height, kSheetStride, kSheetMinHeight);
  std::exit(1);
}

void BuildIconPalette() {
  const Pixel32* sheet = ImageTable[kSheetSlot].pixels;
  for (int n = 0; n < kIconCount; ++n) {
    // With 64 icons per row, icon 70 is in row 1, column 6: its first pixel is x 96, y 16.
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
    // Rounds down: a sum of 1000 over 256 pixels gives 3.
    palette.red[n] = red / (kIconSize * kIconSize);
    palette.green[n] = green / (kIconSize * kIconSize);
    palette.blue[n] = blue / (kIconSize * kIconSize);
  }
}
