// Shipped compose: the scalar kernels, replaced by the fastest this
// processor runs, chosen at the first compose and never again. Beside the
// whole compose, the one that redoes only what changed, over the mosaic's
// record of what slot 0 holds.
#include "mosaic/mosaic.h"
#include "mosaic/mosaic_fast.h"
#include "image/image_table.h"

namespace {

// What the last composes left behind. An icon is a function of its block's
// averages alone, so a block whose averages are those of the last search
// keeps that search's icon; and what slot 0 shows is known icon by icon, so
// only icons that differ from it need stamping.
struct Record {
  bool choicesKnown;  // `averages` and `chosen` are of the current palette
  uint32_t averages[kMosaicBlocks];
  uint16_t chosen[kMosaicBlocks];  // the nearest icon of each block's averages
  bool screenKnown;                // slot 0 holds `stamped`
  const Pixel32* screen;           // the slot 0 buffer and the sheet they were stamped from
  const Pixel32* sheet;
  uint16_t stamped[kMosaicBlocks];
};
Record record;
MosaicChanges changes;

// Every block listed as changed.
void AllChanged() {
  changes.count = kMosaicBlocks;
  for (int b = 0; b < kMosaicBlocks; ++b) changes.blocks[b] = (uint16_t)b;
}

bool ScreenKnown(const Pixel32* screen, const Pixel32* sheet) {
  return record.screenKnown && record.screen == screen && record.sheet == sheet;
}

}  // namespace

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
  const Pixel32* sheet = ImageTable[kSheetSlot].pixels;
  Pixel32* screen = ImageTable[kScreenSlot].pixels;
  kernels.chooseIcons(ImageTable[kCameraSlot].pixels, MosaicPackedPalette(), record.stamped);
  kernels.stampIcons(sheet, record.stamped, screen);
  record.screenKnown = true;
  record.screen = screen;
  record.sheet = sheet;
  AllChanged();
}

void ComposeMosaicChangesWith(const MosaicKernels& kernels) {
  const Pixel32* sheet = ImageTable[kSheetSlot].pixels;
  Pixel32* screen = ImageTable[kScreenSlot].pixels;

  // Search only the blocks whose averages moved.
  uint32_t averages[kMosaicBlocks];
  kernels.blockAverages(ImageTable[kCameraSlot].pixels, averages);
  uint16_t moved[kMosaicBlocks];
  uint32_t movedAverages[kMosaicBlocks];
  int count = 0;
  for (int b = 0; b < kMosaicBlocks; ++b)
    if (!record.choicesKnown || averages[b] != record.averages[b]) {
      moved[count] = (uint16_t)b;
      movedAverages[count++] = averages[b];
    }
  uint16_t found[kMosaicBlocks];
  kernels.nearestIcons(MosaicPackedPalette(), movedAverages, count, found);
  for (int i = 0; i < count; ++i) {
    record.averages[moved[i]] = movedAverages[i];
    record.chosen[moved[i]] = found[i];
  }
  record.choicesKnown = true;

  // Stamp only the icons slot 0 does not show already.
  const bool known = ScreenKnown(screen, sheet);
  changes.count = 0;
  for (int b = 0; b < kMosaicBlocks; ++b)
    if (!known || record.chosen[b] != record.stamped[b]) {
      record.stamped[b] = record.chosen[b];
      changes.blocks[changes.count++] = (uint16_t)b;
    }
  if (changes.count == kMosaicBlocks)
    kernels.stampIcons(sheet, record.stamped, screen);  // row by row, the faster way for all
  else
    kernels.stampBlocks(sheet, record.stamped, changes.blocks, changes.count, screen);
  record.screenKnown = true;
  record.screen = screen;
  record.sheet = sheet;
}

void ComposeMosaic() { ComposeMosaicWith(ChosenMosaicKernels()); }
void ComposeMosaicChanges() { ComposeMosaicChangesWith(ChosenMosaicKernels()); }

void MosaicScreenWritten() { record.screenKnown = false; }

void MosaicPaletteChanged() {
  record.choicesKnown = false;
  record.screenKnown = false;
}

const MosaicChanges& MosaicLastChanges() { return changes; }
