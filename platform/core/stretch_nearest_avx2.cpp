// The stretch's gathering on AVX2, built with -mavx2 and run only where the
// processor has it. Eight destination pixels at a time: when they show at
// most eight neighbouring source pixels (any stretch to as many pixels or
// more), one load of those and a permutation (4-byte pixels) or a byte
// shuffle (2-byte pixels) picks them out; a stretch to fewer pixels takes
// them one by one, as the scalar set does. The last groups, whose load would
// reach past the row, go one pixel at a time. Pixels of 3 bytes are left to
// the scalar set.
#include <immintrin.h>

#include <cstring>

#include "stretch_nearest.h"

namespace {

void Gather4(const uint8_t* row, int rowPixels, const int32_t* sourceOf, int count, uint8_t* out) {
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const int first = sourceOf[i];
    if (first + 8 > rowPixels) break;
    if (sourceOf[i + 7] - first > 7) {
      for (int j = i; j < i + 8; ++j) std::memcpy(out + 4 * j, row + 4 * (ptrdiff_t)sourceOf[j], 4);
      continue;
    }
    const __m256i at = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sourceOf + i)),
                                        _mm256_set1_epi32(first));
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * (ptrdiff_t)first));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), _mm256_permutevar8x32_epi32(pixels, at));
  }
  for (; i < count; ++i) std::memcpy(out + 4 * i, row + 4 * (ptrdiff_t)sourceOf[i], 4);
}

void Gather2(const uint8_t* row, int rowPixels, const int32_t* sourceOf, int count, uint8_t* out) {
  const __m128i one = _mm_set1_epi16(1);
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    const int first = sourceOf[i];
    if (first + 8 > rowPixels) break;
    if (sourceOf[i + 7] - first > 7) {
      for (int j = i; j < i + 8; ++j) std::memcpy(out + 2 * j, row + 2 * (ptrdiff_t)sourceOf[j], 2);
      continue;
    }
    const __m256i at = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sourceOf + i)),
                                        _mm256_set1_epi32(first));
    // Each pixel's two bytes, 2k and 2k + 1, as the shuffle's byte indices.
    const __m128i twice =
        _mm_slli_epi16(_mm_packs_epi32(_mm256_castsi256_si128(at), _mm256_extracti128_si256(at, 1)), 1);
    const __m128i bytes = _mm_or_si128(twice, _mm_slli_epi16(_mm_add_epi16(twice, one), 8));
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 2 * (ptrdiff_t)first));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_shuffle_epi8(pixels, bytes));
  }
  for (; i < count; ++i) std::memcpy(out + 2 * i, row + 2 * (ptrdiff_t)sourceOf[i], 2);
}

// Constant-initialised: listing the sets runs none of this file's code on a
// processor without AVX2.
const core::StretchKernels kAvx2{"avx2", kCpuSse2 | kCpuAvx2, Gather2, nullptr, Gather4};

}  // namespace

const core::StretchKernels& core::Avx2StretchKernels() { return kAvx2; }
