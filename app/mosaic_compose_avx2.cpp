// The AVX2 path, built with -mavx2 and called only when the processor has it
// (MosaicSelectPath). Same steps as the SSE2 path, eight icons per step.
// Everything here stays in this file: an inline helper shared with the
// baseline files could be linked in its AVX2 form where AVX2 is missing.
#include <immintrin.h>

#include <climits>

#include "app/mosaic_fast.h"
#include "image/image_table.h"

namespace {

constexpr int kGroup = 4;
static_assert(kBlocksAcross % kGroup == 0, "groups must tile a block row");

// As the SSE2 path: lanes (32 * B, 32 * G, 32 * R, 0, ...) of the block's
// averages, rounded down; one 8-pixel row per load.
__m128i ScaledBlockAverage(const Pixel32* block) {
  const __m256i zero = _mm256_setzero_si256();
  __m256i low = zero, high = zero;
  for (int y = 0; y < kBlockSize; ++y) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + y * kCameraWidth));
    low = _mm256_add_epi16(low, _mm256_unpacklo_epi8(v, zero));
    high = _mm256_add_epi16(high, _mm256_unpackhi_epi8(v, zero));
  }
  __m256i both = _mm256_add_epi16(low, high);
  __m128i sum = _mm_add_epi16(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));  // lanes 0-3: B, G, R, fourth
  return _mm_and_si128(_mm_srli_epi16(sum, 1), _mm_set_epi16(0, 0, 0, 0, 0, -32, -32, -32));
}

int32_t LaneMin(__m256i v) {
  __m128i m = _mm_min_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
  m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(m);
}

// Nearest icons of four blocks given their scaled averages: each lane keeps
// the smallest key of its icons, the lanes' smallest holds the answer. The
// four blocks are written out so that their running minimums stay in
// registers; each palette load serves all four.
struct Block {
  __m256i blueGreen, redZero, best;
};

Block StartBlock(__m128i scaled) {
  return {_mm256_broadcastd_epi32(scaled), _mm256_broadcastd_epi32(_mm_srli_si128(scaled, 4)),
          _mm256_set1_epi32(INT32_MAX)};
}

void Step(Block& block, __m256i iconBlueGreen, __m256i iconRedZero, __m256i bias) {
  __m256i dot = _mm256_add_epi32(_mm256_madd_epi16(iconBlueGreen, block.blueGreen),
                                 _mm256_madd_epi16(iconRedZero, block.redZero));
  block.best = _mm256_min_epi32(block.best, _mm256_sub_epi32(bias, dot));
}

void NearestIcons(const PackedIconPalette& packed, const __m128i* scaled, uint16_t* icons) {
  static_assert(kGroup == 4, "four blocks at a time");
  Block a = StartBlock(scaled[0]), b = StartBlock(scaled[1]), c = StartBlock(scaled[2]),
        d = StartBlock(scaled[3]);
  for (int n = 0; n < kIconCount; n += 8) {
    __m256i iconBlueGreen =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(packed.blueGreen + 2 * n));
    __m256i iconRedZero =
        _mm256_load_si256(reinterpret_cast<const __m256i*>(packed.redZero + 2 * n));
    __m256i bias = _mm256_load_si256(reinterpret_cast<const __m256i*>(packed.bias + n));
    Step(a, iconBlueGreen, iconRedZero, bias);
    Step(b, iconBlueGreen, iconRedZero, bias);
    Step(c, iconBlueGreen, iconRedZero, bias);
    Step(d, iconBlueGreen, iconRedZero, bias);
  }
  icons[0] = (uint16_t)(LaneMin(a.best) & 511);
  icons[1] = (uint16_t)(LaneMin(b.best) & 511);
  icons[2] = (uint16_t)(LaneMin(c.best) & 511);
  icons[3] = (uint16_t)(LaneMin(d.best) & 511);
}

void CopyIconRow(const Pixel32* source, Pixel32* target) {
  const __m256i* from = reinterpret_cast<const __m256i*>(source);
  __m256i* to = reinterpret_cast<__m256i*>(target);
  __m256i a = _mm256_loadu_si256(from), b = _mm256_loadu_si256(from + 1);
  _mm256_storeu_si256(to, a);
  _mm256_storeu_si256(to + 1, b);
}

}  // namespace

void MosaicChooseIconsAvx2(const Pixel32* camera, const PackedIconPalette& packed,
                           uint16_t icons[kMosaicBlocks]) {
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; column += kGroup) {
      __m128i scaled[kGroup];
      for (int k = 0; k < kGroup; ++k)
        scaled[k] = ScaledBlockAverage(camera + kBlockSize * row * kCameraWidth +
                                       kBlockSize * (column + k));
      NearestIcons(packed, scaled, icons + row * kBlocksAcross + column);
    }
}

void MosaicStampIconsAvx2(const Pixel32* sheet, const uint16_t icons[kMosaicBlocks],
                          Pixel32* screen) {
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
        CopyIconRow(source[column] + y * kSheetStride, target + kIconSize * column);
    }
  }
}

void ComposeMosaicAvx2() {
  uint16_t icons[kMosaicBlocks];
  MosaicChooseIconsAvx2(ImageTable[kCameraSlot].pixels, MosaicPackedPalette(), icons);
  MosaicStampIconsAvx2(ImageTable[kSheetSlot].pixels, icons, ImageTable[kScreenSlot].pixels);
}
