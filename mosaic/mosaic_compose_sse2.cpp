// The SSE2 kernels: every x86-64 processor runs them, four icons per step.
// See mosaic_fast.h for the key.
#include <emmintrin.h>

#include "mosaic/mosaic_kernel_loops.h"

namespace {

struct Sse2Lanes {
  static constexpr int kIconsPerStep = 4;

  // Per channel, the sums of the 8 x 8 block at `block` (camera stride) in
  // two halves: 16-bit lanes B, G, R, fourth, B, G, R, fourth.
  static __m128i BlockSums(const Pixel32* block) {
    const __m128i zero = _mm_setzero_si128();
    __m128i low = zero, high = zero;
    for (int y = 0; y < kBlockSize; ++y) {
      const __m128i* row = reinterpret_cast<const __m128i*>(block + y * kCameraWidth);
      __m128i a = _mm_loadu_si128(row), b = _mm_loadu_si128(row + 1);
      // Interleaving with zero widens each byte to 16 bits. Of the row's eight pixels, low takes
      // 0, 1, 4 and 5, high the other four.
      low = _mm_add_epi16(low, _mm_unpacklo_epi8(a, zero));
      high = _mm_add_epi16(high, _mm_unpackhi_epi8(a, zero));
      low = _mm_add_epi16(low, _mm_unpacklo_epi8(b, zero));
      high = _mm_add_epi16(high, _mm_unpackhi_epi8(b, zero));
    }
    // Each lane now totals 32 pixels, at most 32 * 255 = 8160; the callers add the upper four
    // lanes to the lower four for the whole block.
    return _mm_add_epi16(low, high);
  }

  // Signed 32-bit minimum per lane (SSE2 has none).
  static __m128i Min32(__m128i a, __m128i b) {
    // The mask is all ones where a is smaller, so the next line takes a there and b elsewhere; on
    // a tie both are the same value.
    __m128i aSmaller = _mm_cmplt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(aSmaller, a), _mm_andnot_si128(aSmaller, b));
  }

  static int32_t LaneMin(__m128i v) {
    // Swaps the 64-bit halves, then neighbouring lanes: 7, -2, 9, 4 becomes 7, -2, 7, -2 and then
    // -2 in every lane, so reading the lowest is enough.
    v = Min32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = Min32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return _mm_cvtsi128_si32(v);
  }

  static __m128i BroadcastFirstPair(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)); }
  static __m128i BroadcastSecondPair(__m128i v) { return _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1)); }
  static __m128i Fill(int32_t value) { return _mm_set1_epi32(value); }
  // Faults off a 16-byte boundary; the alignas(64) palette arrays, read in steps of 16 bytes, keep
  // to it.
  static __m128i Load(const void* aligned) { return _mm_load_si128(static_cast<const __m128i*>(aligned)); }
  // Multiplies signed 16-bit lanes and adds neighbouring products into 32 bits: at most 2 * 8160 *
  // 8160, about 133 million, so nothing overflows.
  static __m128i MultiplyAdd(__m128i a, __m128i b) { return _mm_madd_epi16(a, b); }
  static __m128i Add(__m128i a, __m128i b) { return _mm_add_epi32(a, b); }
  static __m128i Subtract(__m128i a, __m128i b) { return _mm_sub_epi32(a, b); }
  static __m128i Min(__m128i a, __m128i b) { return Min32(a, b); }

  static void CopyIconRow(const Pixel32* source, Pixel32* target) {
    const __m128i* from = reinterpret_cast<const __m128i*>(source);
    __m128i* to = reinterpret_cast<__m128i*>(target);
    // Four loads of four pixels make the 16-pixel row; they are unaligned, so neither pointer
    // needs a 16-byte boundary.
    __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
    __m128i c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
    _mm_storeu_si128(to, a);
    _mm_storeu_si128(to + 1, b);
    _mm_storeu_si128(to + 2, c);
    _mm_storeu_si128(to + 3, d);
  }
};

// NearestIconsOf fills the nearestIcons entry because it accepts any count, while NearestIcons
// handles exactly four blocks.
const MosaicKernels kSse2{"sse2",          kCpuSse2,                 ChooseIcons<Sse2Lanes>,
                          StampIcons<Sse2Lanes>, BlockAverages<Sse2Lanes>, NearestIconsOf<Sse2Lanes>,
                          StampBlocks<Sse2Lanes>};

}  // namespace

const MosaicKernels& Sse2MosaicKernels() { return kSse2; }
