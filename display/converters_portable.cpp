// Group phases on plain 64-bit words, two pixels per word: the scalar
// version, which any processor runs and the faster ones replace. Each 32-bit
// half of a word is one pixel; every mask below holds its field in both
// halves, and no shift moves a field's bits out of its own half. The pixels
// left over after the last group go to the references.
#include <atomic>
#include <cstring>

#include "display/converters_reference.h"
#include "display/converters_variants.h"

namespace {

inline uint64_t Load64(const Pixel32* in) {
  uint64_t word;
  std::memcpy(&word, in, 8);
  return word;
}
inline void Store64(uint8_t* out, uint64_t word) { std::memcpy(out, &word, 8); }
inline void Store32(uint8_t* out, uint32_t word) { std::memcpy(out, &word, 4); }

// Red and blue exchanged in both pixels, the fourth byte cleared.
inline uint64_t SwapRedBlue(uint64_t w) {
  return (w >> 16 & 0x000000FF000000FF) | (w & 0x0000FF000000FF00) | (w << 16 & 0x00FF000000FF0000);
}
// The three low bytes of both pixels end to end, in the low 6 bytes.
inline uint64_t Pack24(uint64_t w) { return (w & 0xFFFFFF) | (w >> 8 & 0xFFFFFF000000); }
// The 16-bit values in the low halves of both pixels, side by side.
inline uint32_t Narrow16(uint64_t w) { return (uint32_t)((w & 0xFFFF) | (w >> 16 & 0xFFFF0000)); }

inline uint64_t Fields565(uint64_t w) {
  return (w >> 8 & 0x0000F8000000F800) | (w >> 5 & 0x000007E0000007E0) | (w >> 3 & 0x0000001F0000001F);
}
inline uint64_t Fields565Swap(uint64_t w) {
  return (w << 8 & 0x0000F8000000F800) | (w >> 5 & 0x000007E0000007E0) | (w >> 19 & 0x0000001F0000001F);
}
inline uint64_t Fields555(uint64_t w) {
  return (w >> 9 & 0x00007C0000007C00) | (w >> 6 & 0x000003E0000003E0) | (w >> 3 & 0x0000001F0000001F);
}
inline uint64_t Fields555Swap(uint64_t w) {
  return (w << 7 & 0x00007C0000007C00) | (w >> 6 & 0x000003E0000003E0) | (w >> 19 & 0x0000001F0000001F);
}

// Blocks of 64 bytes read as eight words, then written as eight words. C++
// has no cache-bypassing store, so these are ordinary stores; the block
// phase still ends with the one store fence, the language's, which costs
// nothing where the processor keeps stores in order (x86) and is its store
// barrier where it does not.
void Copy32(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  int32_t blocks = count / 16;
  for (int32_t b = 0; b < blocks; ++b, in += 16, out += 64) {
    uint64_t w[8];
    for (int k = 0; k < 8; ++k) w[k] = Load64(in + 2 * k);
    for (int k = 0; k < 8; ++k) Store64(out + 8 * k, w[k]);
  }
  if (blocks > 0) std::atomic_thread_fence(std::memory_order_release);
  ReferenceCopy32(in, out, count % 16);
}

void Swap32(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t groups = count / 4; groups > 0; --groups, in += 4, out += 16) {
    Store64(out, SwapRedBlue(Load64(in)));
    Store64(out + 8, SwapRedBlue(Load64(in + 2)));
  }
  ReferenceSwap32(in, out, count % 4);
}

// Four pixels make 12 bytes: one 8-byte store and one 4-byte store.
inline void Store24Group(uint8_t* out, uint64_t a, uint64_t b) {
  Store64(out, a | b << 48);
  Store32(out + 8, (uint32_t)(b >> 16));
}

void Convert24Group(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t groups = count / 4; groups > 0; --groups, in += 4, out += 12)
    Store24Group(out, Pack24(Load64(in)), Pack24(Load64(in + 2)));
  Reference24(in, out, count % 4);
}

void Convert24SwapGroup(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t groups = count / 4; groups > 0; --groups, in += 4, out += 12)
    Store24Group(out, Pack24(SwapRedBlue(Load64(in))), Pack24(SwapRedBlue(Load64(in + 2))));
  Reference24Swap(in, out, count % 4);
}

template <uint64_t (*Fields)(uint64_t)>
inline uint64_t FourWords(const Pixel32* in) {
  return Narrow16(Fields(Load64(in))) | (uint64_t)Narrow16(Fields(Load64(in + 2))) << 32;
}

void Convert565Group(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t groups = count / 4; groups > 0; --groups, in += 4, out += 8)
    Store64(out, FourWords<Fields565>(in));
  Reference565(in, out, count % 4);
}

void Convert565SwapGroup(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t groups = count / 4; groups > 0; --groups, in += 4, out += 8)
    Store64(out, FourWords<Fields565Swap>(in));
  Reference565Swap(in, out, count % 4);
}

void Convert555Group(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t groups = count / 8; groups > 0; --groups, in += 8, out += 16) {
    Store64(out, FourWords<Fields555>(in));
    Store64(out + 8, FourWords<Fields555>(in + 4));
  }
  Reference555(in, out, count % 8);
}

void Convert555SwapGroup(const Pixel32* in, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t groups = count / 8; groups > 0; --groups, in += 8, out += 16) {
    Store64(out, FourWords<Fields555Swap>(in));
    Store64(out + 8, FourWords<Fields555Swap>(in + 4));
  }
  Reference555Swap(in, out, count % 8);
}

}  // namespace

const ConverterSet& PortableConverters() {
  static const ConverterSet set = {"portable64",
                                   0,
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
