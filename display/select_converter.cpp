/*
 * Finds the PixelConverter for a pixel layout, given as bit depth and three channel masks, by
 * searching a constant table from the top.
 */
#include "display/converters.h"

namespace {
struct FormatRow {
  uint32_t bitsPerPixel, redMask, greenMask, blueMask;
  PixelConverter converter;
};

// Complete: a description matches a row only when all four values are equal.
const FormatRow kFormats[] = {
    {32, 0xFF0000, 0xFF00, 0xFF, ConvertCopy32},
    {32, 0xFF, 0xFF00, 0xFF0000, ConvertSwap32},
    {24, 0xFF0000, 0xFF00, 0xFF, Convert24},
    {24, 0xFF, 0xFF00, 0xFF0000, Convert24Swap},
    {16, 0xF800, 0x7E0, 0x1F, Convert565},
    {16, 0x1F, 0x7E0, 0xF800, Convert565Swap},
    {16, 0x7C00, 0x3E0, 0x1F, Convert555},
    {16, 0x1F, 0x3E0, 0x7C00, Convert555Swap},
};
}  // namespace

PixelConverter SelectConverter(uint32_t bitsPerPixel, uint32_t redMask, uint32_t greenMask,
                               uint32_t blueMask) {
  // At 32 bits, red 0xFF with blue 0xFF0000 gives ConvertSwap32; at 16 bits, three zero masks
  // match no row.
  for (const FormatRow& row : kFormats)
    if (row.bitsPerPixel == bitsPerPixel && row.redMask == redMask &&
        row.greenMask == greenMask && row.blueMask == blueMask)
      return row.converter;
  // Null means an unlisted layout, so test the result before calling it.
  return nullptr;
}
