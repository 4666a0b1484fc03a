// Shipped compose: the best kernels this processor runs, chosen once while
// the program starts and never again.
#include "mosaic/mosaic.h"
#include "mosaic/mosaic_fast.h"
#include "image/image_table.h"

// The check may run before the compiler runtime's own start-up code, hence
// the explicit initialisation.
bool MosaicCpuHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

namespace {
// Made before any other start-up code of the program runs (those have the
// default, later priority), as the converters are.
const MosaicKernels kChosen __attribute__((init_priority(101))) =
    MosaicCpuHasAvx2() ? Avx2MosaicKernels() : Sse2MosaicKernels();
}  // namespace

const MosaicKernels& ChosenMosaicKernels() { return kChosen; }

void ComposeMosaicWith(const MosaicKernels& kernels) {
  uint16_t icons[kMosaicBlocks];
  kernels.chooseIcons(ImageTable[kCameraSlot].pixels, MosaicPackedPalette(), icons);
  kernels.stampIcons(ImageTable[kSheetSlot].pixels, icons, ImageTable[kScreenSlot].pixels);
}

void ComposeMosaic() { ComposeMosaicWith(kChosen); }
