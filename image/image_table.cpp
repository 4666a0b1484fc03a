#include "image/image_table.h"

#include <cstddef>
#include <cstdlib>

#include "platform/launcher.h"

ImageSlot ImageTable[kImageSlotCount];

void ImageTableReset() {
  for (ImageSlot& slot : ImageTable) slot.pixels = nullptr;
}

bool ImageSlotIsEmpty(int32_t index) { return ImageTable[index].pixels == nullptr; }

void ImageSlotFree(int32_t index) {
  ImageSlot& slot = ImageTable[index];
  if (!slot.pixels) return;
  std::free(slot.pixels);
  slot.pixels = nullptr;
}

void ImageSlotAllocate(int32_t index, int32_t width, int32_t height) {
  ImageSlotFree(index);
  ImageSlot& slot = ImageTable[index];
  slot.width = width;
  slot.height = height;
  // The byte count in 64 bits (at most (2^31 - 1)^2 * 4 < 2^64): a size whose
  // count does not fit is a failure, never a smaller buffer.
  bool valid = width >= 0 && height >= 0;
  uint64_t bytes = valid ? (uint64_t)width * (uint64_t)height * sizeof(Pixel32) : 0;
  // Buffers start on a cache line and hold whole lines, so that every 16-pixel
  // icon row of the sheet and of the screen image is exactly one line.
  constexpr uint64_t kLine = 64;
  void* buffer = nullptr;
  if (valid && bytes <= (uint64_t)PTRDIFF_MAX - kLine) {
    uint64_t rounded = bytes ? (bytes + kLine - 1) / kLine * kLine : kLine;
    buffer = std::aligned_alloc(kLine, (size_t)rounded);
  }
  if (!buffer && valid)
    EndOnFatalError("Couldn't allocate %llu bytes for image slot %d (%d x %d pixels)",
                    (unsigned long long)bytes, (int)index, (int)width, (int)height);
  if (!buffer)
    EndOnFatalError("Can't allocate image slot %d with a size of %d x %d pixels", (int)index,
                    (int)width, (int)height);
  slot.pixels = static_cast<Pixel32*>(buffer);
}
