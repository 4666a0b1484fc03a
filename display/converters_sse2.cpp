// Group phases on SSE2, which every x86-64 processor has: four pixels per
// register, four registers (16 pixels) per loop pass, then single groups,
// then the tail.
#include "display/converters_variants.h"
#include "display/converters_x86.h"

namespace {

void Copy32(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  // Only whole blocks of 16 pixels are streamed, and the pointers are passed by value, so the tail
  // has to be offset by hand. For 37 pixels `done` is 32 and the last 5 start at out + 128; below
  // 16 pixels `done` is 0 and the reference copies the whole row.
  int32_t done = StreamBlocks128(in, out, count);
  ReferenceCopy32(in + done, out + 4 * done, count - done);
}

void Swap32(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  int32_t groups = count / 4;
  for (; groups >= 4; groups -= 4, in += 16, out += 64) {
    __m128i v0 = Load128(in), v1 = Load128(in + 4), v2 = Load128(in + 8), v3 = Load128(in + 12);
    Store128(out, SwapRedBlue128(v0));
    Store128(out + 16, SwapRedBlue128(v1));
    Store128(out + 32, SwapRedBlue128(v2));
    Store128(out + 48, SwapRedBlue128(v3));
  }
  // At most three groups are left here. For 27 pixels there are six groups: one pass of four, two
  // single ones, then 3 pixels for the reference.
  for (; groups > 0; --groups, in += 4, out += 16) Store128(out, SwapRedBlue128(Load128(in)));
  // The loops moved `in` and `out` but left `count` alone, so the remainder is taken from the full
  // count.
  ReferenceSwap32(in, out, count % 4);
}

template <bool swap>
inline __m128i Packed24(const Pixel32* in) {
  __m128i x = Load128(in);
  // The exchange also clears the fourth byte, which changes nothing here because the packing drops
  // it.
  return Pack24x4(swap ? SwapRedBlue128(x) : x);
}

// Takes both pointers by reference and leaves them just past the last whole group; the caller must
// finish the remaining count % 4 pixels from there.
template <bool swap>
inline void Groups24(const Pixel32*& in, uint8_t*& out, int32_t count) {
  int32_t groups = count / 4;
  for (; groups >= 4; groups -= 4, in += 16, out += 48)
    Store24x16(out, Packed24<swap>(in), Packed24<swap>(in + 4), Packed24<swap>(in + 8),
               Packed24<swap>(in + 12));
  // Exactly 12 bytes are written per group. A full 16-byte store would run 4 bytes past the last
  // group, possibly beyond the row.
  for (; groups > 0; --groups, in += 4, out += 12) Store24Group(out, Packed24<swap>(in));
}

void Convert24Group(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups24<false>(in, out, count);
  Reference24(in, out, count % 4);
}

void Convert24SwapGroup(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups24<true>(in, out, count);
  Reference24Swap(in, out, count % 4);
}

// Eight 16-bit output words from eight pixels.
template <bool six>
inline __m128i Words8(const Pixel32* in, __m128i weights) {
  // The narrowing saturates as signed: 0xF800 held as positive 63488 would be clamped to 0x7FFF,
  // while the sign-extended form from Words565x4 keeps its bits.
  if (six) return _mm_packs_epi32(Words565x4(Load128(in), weights), Words565x4(Load128(in + 4), weights));
  return _mm_packs_epi32(Words555x4(Load128(in), weights), Words555x4(Load128(in + 4), weights));
}

// 5-6-5 groups are four pixels (one 8-byte store), 5-5-5 groups eight (one
// 16-byte store); both formats run 16 pixels per pass.
template <bool six>
inline void Groups16(const Pixel32*& in, uint8_t*& out, int32_t count, __m128i weights) {
  int32_t passes = count / 16;
  for (; passes > 0; --passes, in += 16, out += 32) {
    Store128(out, Words8<six>(in, weights));
    Store128(out + 16, Words8<six>(in + 8, weights));
  }
  if (six) {
    // After the passes up to 15 pixels remain: 29 pixels make one pass, three groups of four, and
    // 1 for the caller's tail.
    for (int32_t groups = count % 16 / 4; groups > 0; --groups, in += 4, out += 8) {
      __m128i words = Words565x4(Load128(in), weights);
      // Only the low 8 bytes are stored, so the second operand merely fills the unused upper half.
      Store64(out, _mm_packs_epi32(words, words));
    }
  } else {
    // Runs at most once. For 29 pixels it takes 8 of the remaining 13 and leaves 5, which is the
    // caller's count % 8.
    for (int32_t groups = count % 16 / 8; groups > 0; --groups, in += 8, out += 16)
      Store128(out, Words8<six>(in, weights));
  }
}

void Convert565Group(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups16<true>(in, out, count, Weights565());
  Reference565(in, out, count % 4);
}

void Convert565SwapGroup(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  // The weights alone decide the channel order: here blue gets the shift by 13 and lands in the
  // top five bits. The tail must be the matching Swap reference.
  Groups16<true>(in, out, count, Weights565Swap());
  Reference565Swap(in, out, count % 4);
}

void Convert555Group(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups16<false>(in, out, count, Weights555());
  // The remainder is by 8, not 4 as in 5-6-5, because Groups16<false> stops at the last group of
  // eight; up to 7 pixels are left.
  Reference555(in, out, count % 8);
}

void Convert555SwapGroup(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  Groups16<false>(in, out, count, Weights555Swap());
  Reference555Swap(in, out, count % 8);
}

}  // namespace

const ConverterSet& Sse2Converters() {
  // Built on the first call and filled by position. The eight converters share one type, so
  // entries in the wrong order would still compile. Ssse3Converters copies this set and replaces
  // three entries, so changes to the others reach it too.
  static const ConverterSet set = {"sse2",
                                   kCpuSse2,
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
