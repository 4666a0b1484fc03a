// The scalar kernels: plain C on the packed palette, one block and one icon
// at a time, for any processor. The same key as the fast kernels (see
// mosaic_fast.h), so the same icons as the reference, bit for bit.
#include <climits>
#include <cstring>

#include "mosaic/mosaic_fast.h"
#include "mosaic/mosaic_stamps.h"

namespace {

void ChooseIcons(const Pixel32* camera, const PackedIconPalette& packed,
                 uint16_t icons[kMosaicBlocks]) {
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; ++column) {
      const Pixel32* block = camera + kBlockSize * row * kCameraWidth + kBlockSize * column;
      int32_t sums[3] = {0, 0, 0};  // blue, green, red
      for (int y = 0; y < kBlockSize; ++y)
        for (int x = 0; x < kBlockSize; ++x)
          for (int c = 0; c < 3; ++c) sums[c] += (block[y * kCameraWidth + x] >> (8 * c)) & 0xFF;
      // 32 times each average, as the packed pairs hold the icons'.
      const int32_t blue = 32 * (sums[0] / 64), green = 32 * (sums[1] / 64),
                    red = 32 * (sums[2] / 64);
      int32_t best = INT32_MAX;
      for (int n = 0; n < kIconCount; ++n) {
        int32_t key = packed.bias[n] - (packed.blueGreen[2 * n] * blue +
                                        packed.blueGreen[2 * n + 1] * green +
                                        packed.redZero[2 * n] * red);
        best = key < best ? key : best;
      }
      icons[row * kBlocksAcross + column] = (uint16_t)(best & 511);
    }
}

struct ScalarLanes {
  static void CopyIconRow(const Pixel32* source, Pixel32* target) {
    std::memcpy(target, source, kIconSize * sizeof(Pixel32));
  }
};

}  // namespace

const MosaicKernels& ScalarMosaicKernels() {
  static const MosaicKernels kernels{"scalar", 0, ChooseIcons, StampIcons<ScalarLanes>};
  return kernels;
}
