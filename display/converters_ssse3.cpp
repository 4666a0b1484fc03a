// The formats that are pure byte moves (red and blue exchanged, 24-bit
// packing) on SSSE3's byte shuffle, for processors that have it but not
// AVX2; the other formats are the SSE2 ones. Built with -mssse3.
#if defined(__x86_64__)

#include <tmmintrin.h>

#include "display/converters_variants.h"
#include "display/converters_x86.h"

namespace {

// Red and blue exchanged, fourth byte zero (index -128 writes a zero).
inline __m128i SwapShuffle() {
  return _mm_setr_epi8(2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128);
}
// Four pixels' three low bytes end to end in the low 12 bytes, as they are
// (B, G, R) or exchanged (R, G, B); the top 4 bytes zero.
inline __m128i Pack24Shuffle() {
  return _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128);
}
inline __m128i Pack24SwapShuffle() {
  return _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128);
}

void Swap32(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  const __m128i shuffle = SwapShuffle();
  int32_t groups = count / 4;
  for (; groups >= 4; groups -= 4, in += 16, out += 64) {
    __m128i v0 = Load128(in), v1 = Load128(in + 4), v2 = Load128(in + 8), v3 = Load128(in + 12);
    Store128(out, _mm_shuffle_epi8(v0, shuffle));
    Store128(out + 16, _mm_shuffle_epi8(v1, shuffle));
    Store128(out + 32, _mm_shuffle_epi8(v2, shuffle));
    Store128(out + 48, _mm_shuffle_epi8(v3, shuffle));
  }
  for (; groups > 0; --groups, in += 4, out += 16) Store128(out, _mm_shuffle_epi8(Load128(in), shuffle));
  ReferenceSwap32(in, out, count % 4);
}

inline void Groups24(const Pixel32*& in, uint8_t*& out, int32_t count, __m128i shuffle) {
  int32_t groups = count / 4;
  for (; groups >= 4; groups -= 4, in += 16, out += 48)
    Store24x16(out, _mm_shuffle_epi8(Load128(in), shuffle), _mm_shuffle_epi8(Load128(in + 4), shuffle),
               _mm_shuffle_epi8(Load128(in + 8), shuffle), _mm_shuffle_epi8(Load128(in + 12), shuffle));
  for (; groups > 0; --groups, in += 4, out += 12) Store24Group(out, _mm_shuffle_epi8(Load128(in), shuffle));
}

void Convert24Group(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups24(in, out, count, Pack24Shuffle());
  Reference24(in, out, count % 4);
}

void Convert24SwapGroup(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups24(in, out, count, Pack24SwapShuffle());
  Reference24Swap(in, out, count % 4);
}

}  // namespace

const ConverterSet& Ssse3Converters() {
  static const ConverterSet set = [] {
    ConverterSet ssse3 = Sse2Converters();
    ssse3.name = "ssse3";
    ssse3.swap32 = Swap32;
    ssse3.convert24 = Convert24Group;
    ssse3.convert24Swap = Convert24SwapGroup;
    return ssse3;
  }();
  return set;
}

#endif  // __x86_64__
