// The AVX2 kernels, built with -mavx2 and run only where the processor has
// them: the SSE2 kernels' steps with eight icons per step.
#include <immintrin.h>

#include "mosaic/mosaic_kernel_loops.h"

namespace {

// The shared loop templates call these functions through their Lanes parameter, so names and
// argument order must stay in step with Sse2Lanes.
struct Avx2Lanes {
  static constexpr int kIconsPerStep = 8;

  // As the SSE2 kernels' sums in two halves; one 8-pixel row per load.
  static __m128i BlockSums(const Pixel32* block) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = zero, high = zero;
    for (int y = 0; y < kBlockSize; ++y) {
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + y * kCameraWidth));
      // The unpacks work within each 128-bit half, so low collects pixels 0, 1, 4 and 5 of the row
      // and high 2, 3, 6 and 7; the split does not matter, since all end in one total.
      low = _mm256_add_epi16(low, _mm256_unpacklo_epi8(v, zero));
      high = _mm256_add_epi16(high, _mm256_unpackhi_epi8(v, zero));
    }
    __m256i both = _mm256_add_epi16(low, high);
    return _mm_add_epi16(_mm256_castsi256_si128(both), _mm256_extracti128_si256(both, 1));
  }

  static int32_t LaneMin(__m256i v) {
    // Folds eight lanes to four, then two, then one; the comparison is signed because keys can be
    // negative.
    __m128i m = _mm_min_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_min_epi32(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(m);
  }

  static __m256i BroadcastFirstPair(__m128i v) { return _mm256_broadcastd_epi32(v); }
  // The broadcast copies only the lowest 32 bits, so the shift by 4 bytes first brings (32 * R, 0)
  // down there.
  static __m256i BroadcastSecondPair(__m128i v) { return _mm256_broadcastd_epi32(_mm_srli_si128(v, 4)); }
  static __m256i Fill(int32_t value) { return _mm256_set1_epi32(value); }
  // Needs a 32-byte boundary: the palette arrays are alignas(64) and each step of eight icons
  // advances 32 bytes in all three.
  static __m256i Load(const void* aligned) { return _mm256_load_si256(static_cast<const __m256i*>(aligned)); }
  static __m256i MultiplyAdd(__m256i a, __m256i b) { return _mm256_madd_epi16(a, b); }
  static __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
  static __m256i Subtract(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }
  static __m256i Min(__m256i a, __m256i b) { return _mm256_min_epi32(a, b); }

  static void CopyIconRow(const Pixel32* source, Pixel32* target) {
    const __m256i* from = reinterpret_cast<const __m256i*>(source);
    __m256i* to = reinterpret_cast<__m256i*>(target);
    __m256i a = _mm256_loadu_si256(from), b = _mm256_loadu_si256(from + 1);
    _mm256_storeu_si256(to, a);
    _mm256_storeu_si256(to + 1, b);
  }
};

// Entries follow the field order of MosaicKernels. Both CPU bits are needed, as the shared loops
// use SSE2 operations too.
const MosaicKernels kAvx2{"avx2",          kCpuSse2 | kCpuAvx2,      ChooseIcons<Avx2Lanes>,
                          StampIcons<Avx2Lanes>, BlockAverages<Avx2Lanes>, NearestIconsOf<Avx2Lanes>,
                          StampBlocks<Avx2Lanes>};

}  // namespace

const MosaicKernels& Avx2MosaicKernels() { return kAvx2; }
