// The loops shared by the SSE2 and AVX2 kernels: the blocks' averages and
// the search over the packed palette four blocks at a time (the stamps are
// in mosaic_stamps.h). Each kernel file supplies its lanes (a struct of
// static functions over its own vector type) and instantiates these for them.
//
// Everything here has internal linkage on purpose: the AVX2 file includes it
// too, and a function with external linkage could have its AVX2-built copy
// picked by the linker for every caller, also where AVX2 is missing.
#pragma once

#include <emmintrin.h>

#include <climits>
#include <cstdint>

#include "mosaic/mosaic_fast.h"
#include "mosaic/mosaic_stamps.h"

namespace {

// Blocks searched together, so that each packed palette load serves several.
constexpr int kGroup = 4;
static_assert(kBlocksAcross % kGroup == 0, "groups must tile a block row");

// The 8 x 8 block at `block` (camera stride) as 16-bit lanes
// (32 * B, 32 * G, 32 * R, 0, ...) of its averages, rounded down.
template <typename Lanes>
__m128i ScaledBlockAverage(const Pixel32* block) {
  // A channel's sum is at most 64 * 255 = 16320: 16-bit lanes hold it.
  __m128i sum = Lanes::BlockSums(block);
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));  // lanes 0-3: B, G, R, fourth
  // 32 * (sum / 64) is sum / 2 with its low five bits cleared.
  return _mm_and_si128(_mm_srli_epi16(sum, 1), _mm_set_epi16(0, 0, 0, 0, 0, -32, -32, -32));
}

// One block's place in the search: its scaled averages broadcast to every
// lane, and the smallest key seen in each lane.
template <typename Lanes>
struct SearchBlock {
  decltype(Lanes::Fill(0)) blueGreen, redZero, best;
};

// A block's search starts from its scaled averages, (32 * B, 32 * G) and
// (32 * R, 0), in every lane, and the highest key.
template <typename Lanes>
SearchBlock<Lanes> StartSearch(__m128i scaled) {
  return {Lanes::BroadcastFirstPair(scaled), Lanes::BroadcastSecondPair(scaled),
          Lanes::Fill(INT32_MAX)};
}

// The keys of the icons in this step's lanes, and each lane's smallest so far.
template <typename Lanes, typename Vector>
void SearchStep(SearchBlock<Lanes>& block, Vector iconBlueGreen, Vector iconRedZero,
                Vector bias) {
  Vector dot = Lanes::Add(Lanes::MultiplyAdd(iconBlueGreen, block.blueGreen),
                          Lanes::MultiplyAdd(iconRedZero, block.redZero));
  block.best = Lanes::Min(block.best, Lanes::Subtract(bias, dot));
}

// The nearest icons of four blocks given their scaled averages: each lane
// of a search block keeps the smallest key of its icons, the lanes' smallest
// holds the answer.
// The four blocks are written out so that their running minimums stay in
// registers.
template <typename Lanes>
void NearestIcons(const PackedIconPalette& packed, const __m128i* scaled, uint16_t* icons) {
  static_assert(kGroup == 4, "four blocks at a time");
  SearchBlock<Lanes> a = StartSearch<Lanes>(scaled[0]), b = StartSearch<Lanes>(scaled[1]),
                     c = StartSearch<Lanes>(scaled[2]), d = StartSearch<Lanes>(scaled[3]);
  static_assert(kIconCount % Lanes::kIconsPerStep == 0, "steps must tile the palette");
  for (int n = 0; n < kIconCount; n += Lanes::kIconsPerStep) {
    const auto iconBlueGreen = Lanes::Load(packed.blueGreen + 2 * n);
    const auto iconRedZero = Lanes::Load(packed.redZero + 2 * n);
    const auto bias = Lanes::Load(packed.bias + n);
    SearchStep<Lanes>(a, iconBlueGreen, iconRedZero, bias);
    SearchStep<Lanes>(b, iconBlueGreen, iconRedZero, bias);
    SearchStep<Lanes>(c, iconBlueGreen, iconRedZero, bias);
    SearchStep<Lanes>(d, iconBlueGreen, iconRedZero, bias);
  }
  icons[0] = (uint16_t)(Lanes::LaneMin(a.best) & 511);
  icons[1] = (uint16_t)(Lanes::LaneMin(b.best) & 511);
  icons[2] = (uint16_t)(Lanes::LaneMin(c.best) & 511);
  icons[3] = (uint16_t)(Lanes::LaneMin(d.best) & 511);
}

// The 8 x 8 block at `block` (camera stride) as its averages, rounded down,
// in a word 0x00RRGGBB.
template <typename Lanes>
uint32_t BlockAverageWord(const Pixel32* block) {
  __m128i sum = Lanes::BlockSums(block);
  sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));  // lanes 0-3: B, G, R, fourth
  const __m128i average = _mm_srli_epi16(sum, 6);     // at most 255 each
  return (uint32_t)_mm_cvtsi128_si32(_mm_packus_epi16(average, average)) & 0xFFFFFF;
}

// A word of averages as ScaledBlockAverage gives them:
// (32 * B, 32 * G, 32 * R, 0, ...).
inline __m128i ScaledFromWord(uint32_t average) {
  const __m128i bytes = _mm_cvtsi32_si128((int)(average & 0xFFFFFF));
  return _mm_slli_epi16(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()), 5);
}

template <typename Lanes>
void BlockAverages(const Pixel32* camera, uint32_t averages[kMosaicBlocks]) {
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; ++column)
      averages[row * kBlocksAcross + column] =
          BlockAverageWord<Lanes>(camera + kBlockSize * row * kCameraWidth + kBlockSize * column);
}

// Four averages at a time; a last group of fewer repeats its last one.
template <typename Lanes>
void NearestIconsOf(const PackedIconPalette& packed, const uint32_t* averages, int count,
                    uint16_t* icons) {
  for (int first = 0; first < count; first += kGroup) {
    __m128i scaled[kGroup];
    for (int k = 0; k < kGroup; ++k)
      scaled[k] = ScaledFromWord(averages[first + k < count ? first + k : count - 1]);
    uint16_t found[kGroup];
    NearestIcons<Lanes>(packed, scaled, found);
    for (int k = 0; k < kGroup && first + k < count; ++k) icons[first + k] = found[k];
  }
}

template <typename Lanes>
void ChooseIcons(const Pixel32* camera, const PackedIconPalette& packed,
                 uint16_t icons[kMosaicBlocks]) {
  for (int row = 0; row < kBlocksDown; ++row)
    for (int column = 0; column < kBlocksAcross; column += kGroup) {
      __m128i scaled[kGroup];
      for (int k = 0; k < kGroup; ++k)
        scaled[k] = ScaledBlockAverage<Lanes>(camera + kBlockSize * row * kCameraWidth +
                                              kBlockSize * (column + k));
      NearestIcons<Lanes>(packed, scaled, icons + row * kBlocksAcross + column);
    }
}

}  // namespace
