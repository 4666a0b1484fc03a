// The tail phase shared by every version of the converters: the pixels left
// over after the last whole group, one at a time, with plain integer work.
//
// Everything here has internal linkage on purpose: the AVX2 file includes it
// too, and an inline function with external linkage could have its AVX2-built
// copy picked by the linker for every caller.
#pragma once

#include <cstdint>
#include <cstring>

#include "mozeria.h"

// A Pixel32 in memory is B, G, R, fourth byte, and 16-bit output words go low
// byte first: the word loads and stores below rely on a little-endian processor.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian processors only");

namespace {

// Rows need no alignment, so pixels are read by bytes.
inline Pixel32 TailLoad(const Pixel32* in) {
  Pixel32 pixel;
  std::memcpy(&pixel, in, 4);
  return pixel;
}

inline void TailStore16(uint8_t* out, uint32_t word) {  // low byte first
  out[0] = (uint8_t)word;
  out[1] = (uint8_t)(word >> 8);
}

// `count` pixels (not bytes): the byte count left over is a multiple of 4.
inline void TailCopy32(const Pixel32* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) std::memcpy(out + 4 * i, in + i, 4);
}

inline void TailSwap32(const Pixel32* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i, out += 4) {
    Pixel32 p = TailLoad(in + i);
    out[0] = (uint8_t)(p >> 16);
    out[1] = (uint8_t)(p >> 8);
    out[2] = (uint8_t)p;
    out[3] = 0;
  }
}

inline void Tail24(const Pixel32* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i, out += 3) std::memcpy(out, in + i, 3);  // B, G, R
}

inline void Tail24Swap(const Pixel32* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i, out += 3) {
    Pixel32 p = TailLoad(in + i);
    out[0] = (uint8_t)(p >> 16);
    out[1] = (uint8_t)(p >> 8);
    out[2] = (uint8_t)p;
  }
}

inline void Tail565(const Pixel32* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i, out += 2) {
    Pixel32 p = TailLoad(in + i);
    uint32_t b = p & 0xFF, g = p >> 8 & 0xFF, r = p >> 16 & 0xFF;
    TailStore16(out, (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
  }
}

inline void Tail565Swap(const Pixel32* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i, out += 2) {
    Pixel32 p = TailLoad(in + i);
    uint32_t b = p & 0xFF, g = p >> 8 & 0xFF, r = p >> 16 & 0xFF;
    TailStore16(out, (b & 0xF8) << 8 | (g & 0xFC) << 3 | r >> 3);
  }
}

inline void Tail555(const Pixel32* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i, out += 2) {
    Pixel32 p = TailLoad(in + i);
    TailStore16(out, (p >> 3 & 0x1F) | (p >> 6 & 0x3E0) | (p >> 9 & 0x7C00));
  }
}

inline void Tail555Swap(const Pixel32* in, uint8_t* out, int32_t count) {
  for (int32_t i = 0; i < count; ++i, out += 2) {
    Pixel32 p = TailLoad(in + i);
    uint32_t b = p & 0xFF, g = p >> 8 & 0xFF, r = p >> 16 & 0xFF;
    TailStore16(out, r >> 3 | (g >> 3) << 5 | (b >> 3) << 10);
  }
}

}  // namespace
