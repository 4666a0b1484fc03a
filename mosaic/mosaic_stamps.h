// The stamp loop of every kernel set: each block's icon copied from the
// sheet into its 16 x 16 place of the screen image, one icon row at a time
// by the set's own CopyIconRow (16 words, no alignment needed). Internal
// linkage, as in mosaic_kernel_loops.h, so that each kernel file keeps the
// copy built for its own instruction set.
#pragma once

#include <cstdint>

#include "mosaic/mosaic_fast.h"

namespace {

// Row by row of the screen image, so that its writes run straight through.
template <typename Lanes>
void StampIcons(const Pixel32* sheet, const uint16_t icons[kMosaicBlocks], Pixel32* screen) {
  for (int row = 0; row < kBlocksDown; ++row) {
    const Pixel32* source[kBlocksAcross];
    for (int column = 0; column < kBlocksAcross; ++column) {
      int n = icons[row * kBlocksAcross + column];
      source[column] = sheet + kIconSize * (n / kIconsPerRow) * kSheetStride +
                       kIconSize * (n % kIconsPerRow);
    }
    for (int y = 0; y < kIconSize; ++y) {
      Pixel32* target = screen + (kIconSize * row + y) * kScreenWidth;
      for (int column = 0; column < kBlocksAcross; ++column)
        Lanes::CopyIconRow(source[column] + y * kSheetStride, target + kIconSize * column);
    }
  }
}

// The listed blocks alone, each icon whole before the next.
template <typename Lanes>
void StampBlocks(const Pixel32* sheet, const uint16_t icons[kMosaicBlocks], const uint16_t* blocks,
                 int count, Pixel32* screen) {
  for (int i = 0; i < count; ++i) {
    const int b = blocks[i], n = icons[b];
    const Pixel32* source =
        sheet + kIconSize * (n / kIconsPerRow) * kSheetStride + kIconSize * (n % kIconsPerRow);
    Pixel32* target = screen + kIconSize * (b / kBlocksAcross) * kScreenWidth +
                      kIconSize * (b % kBlocksAcross);
    for (int y = 0; y < kIconSize; ++y)
      Lanes::CopyIconRow(source + y * kSheetStride, target + y * kScreenWidth);
  }
}

}  // namespace
