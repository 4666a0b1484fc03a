// The mosaic of the camera picture as the camera sees it, not mirrored.
// Mirroring the camera picture mirrors its blocks' order and nothing else:
// block column c of one is block column 39 - c of the other, of the same
// 64 pixels and so of the same average and icon. The unmirrored mosaic is
// therefore the shown one with its icon columns in reverse order, each
// icon copied upright: no second search.
#include <cstring>

#include "mosaic/mosaic.h"

void MosaicStampUnmirrored(const Pixel32* screen, ptrdiff_t screenStride, Pixel32* out,
                           ptrdiff_t outStride) {
  for (int y = 0; y < kScreenHeight; ++y) {
    const Pixel32* from = screen + y * screenStride;
    Pixel32* to = out + y * outStride;
    for (int column = 0; column < kBlocksAcross; ++column)
      std::memcpy(to + column * kIconSize, from + (kBlocksAcross - 1 - column) * kIconSize,
                  sizeof(Pixel32) * kIconSize);
  }
}
