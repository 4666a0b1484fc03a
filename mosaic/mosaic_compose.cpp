// Shipped compose: the scalar kernels, replaced by the fastest this
// processor runs, chosen at the first compose and never again.
#include "mosaic/mosaic.h"
#include "mosaic/mosaic_fast.h"
#include "image/image_table.h"

KernelSets<MosaicKernels> MosaicKernelSets() {
  static const MosaicKernels* const sets[] = {
      &ScalarMosaicKernels(),
#if MOZERIA_X86_KERNELS
      &Sse2MosaicKernels(),
      &Avx2MosaicKernels(),
#endif
  };
  return MakeKernelSets(sets);
}

const MosaicKernels& ChosenMosaicKernels() { return ChosenKernels<MosaicKernelSets>(); }

void ComposeMosaicWith(const MosaicKernels& kernels) {
  uint16_t icons[kMosaicBlocks];
  kernels.chooseIcons(ImageTable[kCameraSlot].pixels, MosaicPackedPalette(), icons);
  kernels.stampIcons(ImageTable[kSheetSlot].pixels, icons, ImageTable[kScreenSlot].pixels);
}

void ComposeMosaic() { ComposeMosaicWith(ChosenMosaicKernels()); }
