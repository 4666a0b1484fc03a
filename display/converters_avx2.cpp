// Group phases on AVX2 (this file alone is built with -mavx2 and runs only
// where the processor has it): eight pixels per register, 32 pixels per loop
// pass, then single groups on 128-bit registers, then the tail.
#include <immintrin.h>

#include "display/converters_variants.h"
#include "display/converters_x86.h"

namespace {

inline __m256i Load256(const Pixel32* in) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in)); }
inline void Store256(uint8_t* out, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v); }

// A destination aligned to 32 bytes takes two 32-byte cache-bypassing stores
// per 64-byte block; any other one the 128-bit forms.
void Copy32(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  int32_t done;
  int32_t blocks = count / 16;
  if (blocks > 0 && (reinterpret_cast<uintptr_t>(out) & 31) == 0) {
    for (int32_t b = 0; b < blocks; ++b) {
      __m256i v0 = Load256(in + 16 * b), v1 = Load256(in + 16 * b + 8);
      _mm256_stream_si256(reinterpret_cast<__m256i*>(out + 64 * b), v0);
      _mm256_stream_si256(reinterpret_cast<__m256i*>(out + 64 * b + 32), v1);
    }
    _mm_sfence();
    done = blocks * 16;
  } else {
    done = StreamBlocks128(in, out, count);
  }
  ReferenceCopy32(in + done, out + 4 * done, count - done);
}

// Byte shuffles, the same in both 16-byte lanes; index -128 writes a zero.
// Red and blue exchanged, fourth byte zero.
inline __m256i SwapShuffle() {
  return _mm256_setr_epi8(2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128,  //
                          2, 1, 0, -128, 6, 5, 4, -128, 10, 9, 8, -128, 14, 13, 12, -128);
}
// Four pixels' three low bytes end to end in the lane's low 12 bytes, as
// they are (B, G, R) or exchanged (R, G, B); the lane's top 4 bytes zero.
inline __m256i Pack24Shuffle() {
  return _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128,  //
                          0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -128, -128, -128, -128);
}
inline __m256i Pack24SwapShuffle() {
  return _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128,  //
                          2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -128, -128, -128, -128);
}

void Swap32(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  const __m256i shuffle = SwapShuffle();
  for (int32_t passes = count / 32; passes > 0; --passes, in += 32, out += 128) {
    __m256i v0 = Load256(in), v1 = Load256(in + 8), v2 = Load256(in + 16), v3 = Load256(in + 24);
    Store256(out, _mm256_shuffle_epi8(v0, shuffle));
    Store256(out + 32, _mm256_shuffle_epi8(v1, shuffle));
    Store256(out + 64, _mm256_shuffle_epi8(v2, shuffle));
    Store256(out + 96, _mm256_shuffle_epi8(v3, shuffle));
  }
  const __m128i shuffle4 = _mm256_castsi256_si128(shuffle);
  for (int32_t groups = count % 32 / 4; groups > 0; --groups, in += 4, out += 16)
    Store128(out, _mm_shuffle_epi8(Load128(in), shuffle4));
  ReferenceSwap32(in, out, count % 4);
}

// 32 pixels into 96 bytes. Each register of eight pixels is packed within
// its lanes and then compacted to 24 bytes at the bottom; the stores at 0, 24
// and 48 write 32 bytes each, the last 8 of them overwritten by the next
// store, and the last store (at 64) holds the end of the third register
// beside the fourth, so nothing past the 96 bytes is written.
inline void Groups24(const Pixel32*& in, uint8_t*& out, int32_t count, __m256i shuffle) {
  const __m256i compact = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
  const __m256i thirdEnd = _mm256_setr_epi32(5, 6, 0, 0, 0, 0, 0, 0);
  const __m256i fourthHigh = _mm256_setr_epi32(0, 0, 0, 1, 2, 4, 5, 6);
  for (int32_t passes = count / 32; passes > 0; --passes, in += 32, out += 96) {
    __m256i s0 = _mm256_shuffle_epi8(Load256(in), shuffle);
    __m256i s1 = _mm256_shuffle_epi8(Load256(in + 8), shuffle);
    __m256i s2 = _mm256_shuffle_epi8(Load256(in + 16), shuffle);
    __m256i s3 = _mm256_shuffle_epi8(Load256(in + 24), shuffle);
    Store256(out, _mm256_permutevar8x32_epi32(s0, compact));
    Store256(out + 24, _mm256_permutevar8x32_epi32(s1, compact));
    Store256(out + 48, _mm256_permutevar8x32_epi32(s2, compact));
    Store256(out + 64, _mm256_blend_epi32(_mm256_permutevar8x32_epi32(s2, thirdEnd),
                                          _mm256_permutevar8x32_epi32(s3, fourthHigh), 0xFC));
  }
  const __m128i shuffle4 = _mm256_castsi256_si128(shuffle);
  for (int32_t groups = count % 32 / 4; groups > 0; --groups, in += 4, out += 12)
    Store24Group(out, _mm_shuffle_epi8(Load128(in), shuffle4));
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

// As Words565x4 and Words555x4 in converters_x86.h, on eight pixels; the
// values are narrowed with unsigned saturation, which keeps every 16-bit
// value, so 5-6-5 needs no sign extension here.
template <int down>
inline __m256i Values8(__m256i x, __m256i weights, int greenMask) {
  __m256i redBlue = _mm256_madd_epi16(_mm256_and_si256(x, _mm256_set1_epi32(0x00F800F8)), weights);
  return _mm256_srli_epi32(_mm256_or_si256(redBlue, _mm256_and_si256(x, _mm256_set1_epi32(greenMask))), down);
}
// 16 output words from 16 pixels: the narrowing works within lanes, the
// 64-bit permute puts the four quarters back in order.
template <int down>
inline __m256i Words16(const Pixel32* in, __m256i weights, int greenMask) {
  __m256i packed = _mm256_packus_epi32(Values8<down>(Load256(in), weights, greenMask),
                                       Values8<down>(Load256(in + 8), weights, greenMask));
  return _mm256_permute4x64_epi64(packed, 0xD8);
}

inline void Groups565(const Pixel32*& in, uint8_t*& out, int32_t count, __m128i weights) {
  const __m256i weights8 = _mm256_broadcastsi128_si256(weights);
  for (int32_t passes = count / 32; passes > 0; --passes, in += 32, out += 64) {
    Store256(out, Words16<5>(in, weights8, 0xFC00));
    Store256(out + 32, Words16<5>(in + 16, weights8, 0xFC00));
  }
  for (int32_t groups = count % 32 / 4; groups > 0; --groups, in += 4, out += 8) {
    __m128i words = Words565x4(Load128(in), weights);
    Store64(out, _mm_packs_epi32(words, words));
  }
}

inline void Groups555(const Pixel32*& in, uint8_t*& out, int32_t count, __m128i weights) {
  const __m256i weights8 = _mm256_broadcastsi128_si256(weights);
  for (int32_t passes = count / 32; passes > 0; --passes, in += 32, out += 64) {
    Store256(out, Words16<6>(in, weights8, 0xF800));
    Store256(out + 32, Words16<6>(in + 16, weights8, 0xF800));
  }
  for (int32_t groups = count % 32 / 8; groups > 0; --groups, in += 8, out += 16)
    Store128(out, _mm_packs_epi32(Words555x4(Load128(in), weights), Words555x4(Load128(in + 4), weights)));
}

void Convert565Group(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups565(in, out, count, Weights565());
  Reference565(in, out, count % 4);
}

void Convert565SwapGroup(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups565(in, out, count, Weights565Swap());
  Reference565Swap(in, out, count % 4);
}

void Convert555Group(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups555(in, out, count, Weights555());
  Reference555(in, out, count % 8);
}

void Convert555SwapGroup(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups555(in, out, count, Weights555Swap());
  Reference555Swap(in, out, count % 8);
}

}  // namespace

const ConverterSet& Avx2Converters() {
  static const ConverterSet set = {"avx2",
                                   kCpuSse2 | kCpuAvx2,
                                   Copy32,
                                   Swap32,
                                   Convert24Group,
                                   Convert24SwapGroup,
                                   Convert565Group,
                                   Convert565SwapGroup,
                                   Convert555Group,
                                   Convert555SwapGroup};
  return set;
}
