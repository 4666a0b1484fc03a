// The slots the mosaic tests work on: the screen image, the camera image and
// an icon sheet of the least size the engine takes, fresh for each test.
#pragma once

#include "image/image_table.h"

inline void AllocateMosaicSlots() {
  ImageTableReset();
  ImageSlotAllocate(kScreenSlot, kScreenWidth, kScreenHeight);
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  ImageSlotAllocate(kSheetSlot, kSheetStride, kSheetMinHeight);
}

inline void FreeMosaicSlots() {
  for (int i = 0; i < kImageSlotCount; ++i) ImageSlotFree(i);
}
