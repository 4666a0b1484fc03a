/*
 * Measures a JPEG sheet by decoding it into kSheetSlot and running BuildIconPalette before the
 * slot is freed.
 */
#include "sheet_palette.h"

#include <cstddef>

#include "image/image_table.h"
#include "sheet_codec.h"

IconPalette PaletteOfSheet(const std::vector<uint8_t>& jpeg) {
  int width, height;
  const std::vector<uint8_t> rgb = DecodeSheet(jpeg, &width, &height);
  ImageSlotAllocate(kSheetSlot, width, height);
  Pixel32* pixels = ImageTable[kSheetSlot].pixels;
  // Packs opaque pixels with red highest: 1, 2, 3 becomes 0xFF010203.
  for (size_t i = 0; i < (size_t)width * height; ++i)
    pixels[i] = 0xFF000000u | (uint32_t)rgb[i * 3] << 16 | (uint32_t)rgb[i * 3 + 1] << 8 | rgb[i * 3 + 2];
  BuildIconPalette();
  const IconPalette palette = MosaicPalette();
  ImageSlotFree(kSheetSlot);
  return palette;
}
