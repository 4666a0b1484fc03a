// The scalar kernels: plain C on the packed palette, one block and one icon
// at a time, for any processor. The same key as the fast kernels (see
// mosaic_fast.h), so the same icons as the reference, bit for bit.
#include <climits>
#include <cstring>

#include "mosaic/mosaic_fast.h"
#include "mosaic/mosaic_stamps.h"

namespace {

// Red and blue summed side by side in one word: 64 * 255 fits each half.
uint32_t BlockAverage(const Pixel32* block) {
  uint32_t redBlue = 0, green = 0;
  for (int y = 0; y < kBlockSize; ++y)
    for (int x = 0; x < kBlockSize; ++x) {
      const Pixel32 p = block[y * kCameraWidth + x];
      redBlue += p & 0x00FF00FF;
      green += (p >> 8) & 0xFF;
    }
  return (redBlue >> 6 & 0x00FF00FF) | (green / 64) << 8;
}

uint16_t NearestIcon(const PackedIconPalette& packed, uint32_t average) {
  // 32 times each average, as the packed pairs hold the icons'.
  const int32_t blue = 32 * (int32_t)(average & 0xFF), green = 32 * (int32_t)(average >> 8 & 0xFF),
                red = 32 * (int32_t)(average >> 16 & 0xFF);
  int32_t best = INT32_MAX;
  for (int n = 0; n < kIconCount; ++n) {
    int32_t key = packed.bias[n] - (packed.blueGreen[2 * n] * blue + packed.blueGreen[2 * n + 1] * green +
                                    packed.redZero[2 * n] * red);
    best = key < best ? key : best;
  }
  return (uint16_t)(best & 511);
}

void BlockAverages(const Pixel32* camera, uint32_t averages[kMosaicBlocks]) {
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; ++column)
      averages[row * kBlocksAcross + column] =
          BlockAverage(camera + kBlockSize * row * kCameraWidth + kBlockSize * column);
}

void NearestIcons(const PackedIconPalette& packed, const uint32_t* averages, int count, uint16_t* icons) {
  for (int i = 0; i < count; ++i) icons[i] = NearestIcon(packed, averages[i]);
}

void ChooseIcons(const Pixel32* camera, const PackedIconPalette& packed, uint16_t icons[kMosaicBlocks]) {
  for (int b = 0; b < kMosaicBlocks; ++b)
    icons[b] = NearestIcon(packed, BlockAverage(camera + kBlockSize * (b / kBlocksAcross) * kCameraWidth +
                                                kBlockSize * (b % kBlocksAcross)));
}

struct ScalarLanes {
  static void CopyIconRow(const Pixel32* source, Pixel32* target) {
    std::memcpy(target, source, kIconSize * sizeof(Pixel32));
  }
};

}  // namespace

const MosaicKernels& ScalarMosaicKernels() {
  static const MosaicKernels kernels{"scalar",
                                     0,
                                     ChooseIcons,
                                     StampIcons<ScalarLanes>,
                                     BlockAverages,
                                     NearestIcons,
                                     StampBlocks<ScalarLanes>};
  return kernels;
}
