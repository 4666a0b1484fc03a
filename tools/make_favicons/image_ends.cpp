#include "image_ends.h"

#include <cstring>

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t Be32(const uint8_t* p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }
unsigned Be16(const uint8_t* p) { return p[0] << 8 | p[1]; }
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24; }
unsigned Le16(const uint8_t* p) { return p[0] | p[1] << 8; }

// Chunk by chunk (length, type, data, check) to IEND.
bool PngComplete(const uint8_t* data, size_t size) {
  for (size_t at = sizeof kPngSignature; size - at >= 12;) {
    const uint64_t next = at + 12 + (uint64_t)Be32(data + at);
    if (next > size) return false;
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
    at = (size_t)next;
  }
  return false;
}

// Marker by marker to EOI: segments are skipped by their length (an EXIF
// thumbnail inside one has an end marker of its own), and after each start
// of scan the coded data runs to the next marker that is not a stuffed 0xFF
// or a restart.
bool JpegComplete(const uint8_t* data, size_t size) {
  size_t at = 2;
  while (at < size) {
    if (data[at] != 0xFF) {  // stray bytes between segments, which decoders pass over
      ++at;
      continue;
    }
    while (at < size && data[at] == 0xFF) ++at;  // fill bytes
    if (at == size) return false;
    const uint8_t marker = data[at++];
    if (marker == 0xD9) return true;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
    if (size - at < 2) return false;
    if (Be16(data + at) < 2) return true;  // damaged, not cut: the loader says what it makes of it
    const size_t end = at + Be16(data + at);
    if (end > size) return false;
    at = end;
    if (marker != 0xDA) continue;
    while (at + 1 < size && !(data[at] == 0xFF && data[at + 1] != 0 && (data[at + 1] < 0xD0 || data[at + 1] > 0xD7)))
      ++at;
    if (at + 1 >= size) return false;
  }
  return false;
}

// The rows of an uncompressed bitmap end within the file; compressed ones
// and unknown headers are left to the loader.
bool BmpComplete(const uint8_t* data, size_t size) {
  if (size < 14 + 16) return true;
  const uint32_t pixelsAt = Le32(data + 10), header = Le32(data + 14);
  int64_t width, height;
  unsigned bits;
  uint32_t compression = 0;
  if (header == 12) {
    width = Le16(data + 18), height = Le16(data + 20), bits = Le16(data + 24);
  } else if (header >= 40 && size >= 14 + 20) {
    width = (int32_t)Le32(data + 18), height = (int32_t)Le32(data + 22), bits = Le16(data + 28);
    compression = Le32(data + 30);
  } else {
    return true;
  }
  if (compression != 0 && compression != 3 && compression != 6) return true;  // RLE, JPEG or PNG inside
  if (height < 0) height = -height;
  if (width <= 0 || bits == 0 || bits > 32) return true;
  const uint64_t stride = ((uint64_t)width * bits + 31) / 32 * 4;
  return (uint64_t)pixelsAt + stride * (uint64_t)height <= size;
}

}  // namespace

bool ImageDataComplete(const uint8_t* data, size_t size, std::string* why) {
  if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) {
    if (PngComplete(data, size)) return true;
    *why = "cut short: the file ends before the end of its PNG image";
  } else if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    if (JpegComplete(data, size)) return true;
    *why = "cut short: the file ends before the end of its JPEG image";
  } else if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    if (BmpComplete(data, size)) return true;
    *why = "cut short: the file ends before the end of its bitmap";
  } else {
    return true;
  }
  return false;
}
