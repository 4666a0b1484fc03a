// 128-bit steps shared by the SSE2 and AVX2 versions of the converters:
// whole groups on SSE2 instructions (four pixels per register) and the
// cache-bypassing block copy. Internal linkage, so that each file gets the
// copy built for its own instruction set (an inline function with external
// linkage could have its AVX2-built copy picked by the linker for every
// caller). The pixels left over after the last group go to the references.
#pragma once

#include <emmintrin.h>

#include <cstring>

#include "display/converters_reference.h"

namespace {

inline __m128i Load128(const Pixel32* in) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in)); }
inline void Store128(uint8_t* out, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v); }
inline void Store64(uint8_t* out, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v); }
inline void Store32(uint8_t* out, __m128i v) {
  int32_t word = _mm_cvtsi128_si32(v);
  std::memcpy(out, &word, 4);
}

// Red and blue exchanged in four pixels, the fourth byte cleared: blue and
// red taken as 16-bit halves, the halves exchanged, green put back.
inline __m128i SwapRedBlue128(__m128i x) {
  __m128i redBlue = _mm_and_si128(x, _mm_set1_epi32(0x00FF00FF));
  redBlue = _mm_shufflehi_epi16(_mm_shufflelo_epi16(redBlue, 0xB1), 0xB1);
  return _mm_or_si128(redBlue, _mm_and_si128(x, _mm_set1_epi32(0xFF00)));
}

// The three low bytes of four pixels end to end in the low 12 bytes, the top
// 4 bytes zero: each 64-bit half packs its two pixels into 6 bytes, then the
// high half moves down next to the low one.
inline __m128i Pack24x4(__m128i x) {
  __m128i halves = _mm_or_si128(_mm_and_si128(x, _mm_set1_epi64x(0xFFFFFF)),
                                _mm_and_si128(_mm_srli_epi64(x, 8), _mm_set1_epi64x(0xFFFFFF000000)));
  return _mm_or_si128(_mm_move_epi64(halves), _mm_slli_si128(_mm_srli_si128(halves, 8), 6));
}

// One group of four pixels into 12 bytes: an 8-byte and a 4-byte store.
inline void Store24Group(uint8_t* out, __m128i packed) {
  Store64(out, packed);
  Store32(out + 8, _mm_srli_si128(packed, 8));
}

// Four groups (16 pixels, each group packed into the low 12 bytes of its
// register) as three whole 16-byte stores.
inline void Store24x16(uint8_t* out, __m128i p0, __m128i p1, __m128i p2, __m128i p3) {
  Store128(out, _mm_or_si128(p0, _mm_slli_si128(p1, 12)));
  Store128(out + 16, _mm_or_si128(_mm_srli_si128(p1, 4), _mm_slli_si128(p2, 8)));
  Store128(out + 32, _mm_or_si128(_mm_srli_si128(p2, 8), _mm_slli_si128(p3, 4)));
}

// The 16-bit formats share one form: blue and red, masked to their top five
// bits as the 16-bit halves of each pixel, are placed by a multiply-add with
// a pair of weights (one of them a left shift by 13, the other by 2 or 3);
// green's top bits are added in place, and the sum moved down to the output
// value. 5-5-5 moves down by 6 and the value stays below 0x8000; 5-6-5 moves
// down by 5 and its values use all 16 bits, so they are sign-extended from
// bit 15 to survive the signed narrowing to 16 bits unchanged.
inline __m128i Words555x4(__m128i x, __m128i weights) {
  __m128i redBlue = _mm_madd_epi16(_mm_and_si128(x, _mm_set1_epi32(0x00F800F8)), weights);
  return _mm_srli_epi32(_mm_or_si128(redBlue, _mm_and_si128(x, _mm_set1_epi32(0xF800))), 6);
}
inline __m128i Words565x4(__m128i x, __m128i weights) {
  __m128i redBlue = _mm_madd_epi16(_mm_and_si128(x, _mm_set1_epi32(0x00F800F8)), weights);
  __m128i sum = _mm_or_si128(redBlue, _mm_and_si128(x, _mm_set1_epi32(0xFC00)));
  return _mm_srai_epi32(_mm_slli_epi32(sum, 11), 16);
}
// Weights as (low half, high half) of each 32-bit lane: (blue's, red's).
inline __m128i Weights(int blue, int red) { return _mm_set1_epi32(red << 16 | blue); }
inline __m128i Weights565() { return Weights(4, 8192); }
inline __m128i Weights565Swap() { return Weights(8192, 4); }
inline __m128i Weights555() { return Weights(8, 8192); }
inline __m128i Weights555Swap() { return Weights(8192, 8); }

// The 64-byte blocks of ConvertCopy32 with cache-bypassing stores, then one
// fence. The aligned 16-byte form needs a 16-byte aligned destination; any
// other destination gets the eight 8-byte stores, which need no alignment.
// Returns the number of pixels copied.
inline int32_t StreamBlocks128(const Pixel32* in, uint8_t* out, int32_t count) {
  int32_t blocks = count / 16;
  if (blocks <= 0) return 0;
  if ((reinterpret_cast<uintptr_t>(out) & 15) == 0) {
    for (int32_t b = 0; b < blocks; ++b, in += 16, out += 64) {
      __m128i v0 = Load128(in), v1 = Load128(in + 4), v2 = Load128(in + 8), v3 = Load128(in + 12);
      _mm_stream_si128(reinterpret_cast<__m128i*>(out), v0);
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + 16), v1);
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + 32), v2);
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + 48), v3);
    }
  } else {
    for (int32_t b = 0; b < blocks; ++b, in += 16, out += 64) {
      long long w[8];
      std::memcpy(w, in, 64);
      for (int k = 0; k < 8; ++k) _mm_stream_si64(reinterpret_cast<long long*>(out + 8 * k), w[k]);
    }
  }
  _mm_sfence();
  return blocks * 16;
}

}  // namespace
