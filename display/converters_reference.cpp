/*
 * Writes rows of Pixel32 as 32-, 24- or 16-bit output by splitting each pixel with shifts and
 * storing single bytes. The converters share the helpers above them and keep no state. The SSE2
 * and SSSE3 kernels also end their rows here, passing pointers already moved past the whole groups
 * and the leftover count, so a change of output here must be matched there or a row would change
 * format near its end. A count of zero or less writes nothing.
 */
#include "display/converters_reference.h"

#include <cstring>

namespace {
// Rows need no alignment, so pixels are read by bytes.
inline Pixel32 LoadPixel(const Pixel32* p) {
  Pixel32 pixel;
  std::memcpy(&pixel, p, 4);
  return pixel;
}

inline uint32_t Red(Pixel32 p) { return (p >> 16) & 0xFF; }
inline uint32_t Green(Pixel32 p) { return (p >> 8) & 0xFF; }
inline uint32_t Blue(Pixel32 p) { return p & 0xFF; }

inline void Store16(uint8_t* out, uint32_t word) {  // low byte first
  out[0] = (uint8_t)word;
  out[1] = (uint8_t)(word >> 8);
}
}  // namespace

void ReferenceCopy32(const Pixel32* source, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i, out += 4) {
    Pixel32 p = LoadPixel(source + i);
    out[0] = (uint8_t)Blue(p);
    out[1] = (uint8_t)Green(p);
    out[2] = (uint8_t)Red(p);
    out[3] = (uint8_t)(p >> 24);
  }
}

void ReferenceSwap32(const Pixel32* source, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i, out += 4) {
    Pixel32 p = LoadPixel(source + i);
    out[0] = (uint8_t)Red(p);
    out[1] = (uint8_t)Green(p);
    out[2] = (uint8_t)Blue(p);
    // Unlike ReferenceCopy32, which keeps the fourth byte, the exchanged form drops it;
    // SwapRedBlue128 clears it too.
    out[3] = 0;
  }
}

void Reference24(const Pixel32* source, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i, out += 3) {
    Pixel32 p = LoadPixel(source + i);
    out[0] = (uint8_t)Blue(p);
    out[1] = (uint8_t)Green(p);
    out[2] = (uint8_t)Red(p);
  }
}

void Reference24Swap(const Pixel32* source, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i, out += 3) {
    Pixel32 p = LoadPixel(source + i);
    out[0] = (uint8_t)Red(p);
    out[1] = (uint8_t)Green(p);
    out[2] = (uint8_t)Blue(p);
  }
}

void Reference565(const Pixel32* source, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i, out += 2) {
    Pixel32 p = LoadPixel(source + i);
    // Low bits are cut off, not rounded. Pixel 0xFF8008 gives 31 << 11 | 32 << 5 | 1 = 0xFC01,
    // stored as 01 FC.
    Store16(out, (Red(p) >> 3) << 11 | (Green(p) >> 2) << 5 | Blue(p) >> 3);
  }
}

void Reference565Swap(const Pixel32* source, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i, out += 2) {
    Pixel32 p = LoadPixel(source + i);
    Store16(out, (Blue(p) >> 3) << 11 | (Green(p) >> 2) << 5 | Red(p) >> 3);
  }
}

void Reference555(const Pixel32* source, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i, out += 2) {
    Pixel32 p = LoadPixel(source + i);
    // Green loses three bits here, so bit 15 stays clear: 0xFF8008 gives 31 << 10 | 16 << 5 | 1 =
    // 0x7E01.
    Store16(out, (Red(p) >> 3) << 10 | (Green(p) >> 3) << 5 | Blue(p) >> 3);
  }
}

void Reference555Swap(const Pixel32* source, void* destination, int32_t count) {
  uint8_t* out = static_cast<uint8_t*>(destination);
  for (int32_t i = 0; i < count; ++i, out += 2) {
    Pixel32 p = LoadPixel(source + i);
    Store16(out, (Blue(p) >> 3) << 10 | (Green(p) >> 3) << 5 | Red(p) >> 3);
  }
}
