// The SSE2 path: every x86-64 processor runs it. See mosaic_fast.h for the key.
#include <emmintrin.h>

#include <climits>

#include "app/mosaic_fast.h"
#include "image/image_table.h"

namespace {

// Blocks searched together, so that each packed palette load serves several.
constexpr int kGroup = 4;
static_assert(kBlocksAcross % kGroup == 0, "groups must tile a block row");

// The 8 x 8 block at `block` (camera stride) as 16-bit lanes
// (32 * B, 32 * G, 32 * R, 0, ...) of its averages, rounded down.
__m128i ScaledBlockAverage(const Pixel32* block) {
  const __m128i zero = _mm_setzero_si128();
  __m128i low = zero, high = zero;
  for (int y = 0; y < kBlockSize; ++y) {
    const __m128i* row = reinterpret_cast<const __m128i*>(block + y * kCameraWidth);
    __m128i a = _mm_loadu_si128(row), b = _mm_loadu_si128(row + 1);
    low = _mm_add_epi16(low, _mm_unpacklo_epi8(a, zero));
    high = _mm_add_epi16(high, _mm_unpackhi_epi8(a, zero));
    low = _mm_add_epi16(low, _mm_unpacklo_epi8(b, zero));
    high = _mm_add_epi16(high, _mm_unpackhi_epi8(b, zero));
  }
  // A channel's sum is at most 64 * 255 = 16320: 16-bit lanes hold it.
  __m128i sum = _mm_add_epi16(low, high);
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));  // lanes 0-3: B, G, R, fourth
  // 32 * (sum / 64) is sum / 2 with its low five bits cleared.
  return _mm_and_si128(_mm_srli_epi16(sum, 1), _mm_set_epi16(0, 0, 0, 0, 0, -32, -32, -32));
}

// Signed 32-bit minimum per lane (SSE2 has none).
__m128i Min32(__m128i a, __m128i b) {
  __m128i aSmaller = _mm_cmplt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(aSmaller, a), _mm_andnot_si128(aSmaller, b));
}

int32_t LaneMin(__m128i v) {
  v = Min32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
  v = Min32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(v);
}

// Nearest icons of four blocks given their scaled averages: each lane keeps
// the smallest key of its icons, the lanes' smallest holds the answer. The
// four blocks are written out so that their running minimums stay in
// registers; each palette load serves all four.
struct Block {
  __m128i blueGreen, redZero, best;
};

Block StartBlock(__m128i scaled) {
  return {_mm_shuffle_epi32(scaled, _MM_SHUFFLE(0, 0, 0, 0)),
          _mm_shuffle_epi32(scaled, _MM_SHUFFLE(1, 1, 1, 1)), _mm_set1_epi32(INT32_MAX)};
}

void Step(Block& block, __m128i iconBlueGreen, __m128i iconRedZero, __m128i bias) {
  __m128i dot = _mm_add_epi32(_mm_madd_epi16(iconBlueGreen, block.blueGreen),
                              _mm_madd_epi16(iconRedZero, block.redZero));
  block.best = Min32(block.best, _mm_sub_epi32(bias, dot));
}

void NearestIcons(const PackedIconPalette& packed, const __m128i* scaled, uint16_t* icons) {
  static_assert(kGroup == 4, "four blocks at a time");
  Block a = StartBlock(scaled[0]), b = StartBlock(scaled[1]), c = StartBlock(scaled[2]),
        d = StartBlock(scaled[3]);
  for (int n = 0; n < kIconCount; n += 4) {
    __m128i iconBlueGreen =
        _mm_load_si128(reinterpret_cast<const __m128i*>(packed.blueGreen + 2 * n));
    __m128i iconRedZero = _mm_load_si128(reinterpret_cast<const __m128i*>(packed.redZero + 2 * n));
    __m128i bias = _mm_load_si128(reinterpret_cast<const __m128i*>(packed.bias + n));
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
  const __m128i* from = reinterpret_cast<const __m128i*>(source);
  __m128i* to = reinterpret_cast<__m128i*>(target);
  __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
  __m128i c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
  _mm_storeu_si128(to, a);
  _mm_storeu_si128(to + 1, b);
  _mm_storeu_si128(to + 2, c);
  _mm_storeu_si128(to + 3, d);
}

}  // namespace

void MosaicChooseIconsSse2(const Pixel32* camera, const PackedIconPalette& packed,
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

void MosaicStampIconsSse2(const Pixel32* sheet, const uint16_t icons[kMosaicBlocks],
                          Pixel32* screen) {
  // Row by row of the screen image, so that its writes run straight through.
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

void ComposeMosaicSse2() {
  uint16_t icons[kMosaicBlocks];
  MosaicChooseIconsSse2(ImageTable[kCameraSlot].pixels, MosaicPackedPalette(), icons);
  MosaicStampIconsSse2(ImageTable[kSheetSlot].pixels, icons, ImageTable[kScreenSlot].pixels);
}
