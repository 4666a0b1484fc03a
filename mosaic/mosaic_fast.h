// The compose's kernels: the palette packed for packed multiply-adds, and the
// kernel sets over it: scalar (any processor), SSE2 (every x86-64) and AVX2,
// the fastest the processor has chosen at the first compose. All give the
// reference's screen image bit for bit.
//
// The search ranks icons by one 32-bit key instead of distance and number:
//   key(n) = 512 * |p|^2 + n - 1024 * (p . c)
//          = 512 * (distance(n) - |c|^2) + n
// with p the icon's average, c the block's. |c|^2 is the same for every icon
// and n < 512, so the smallest key is the smallest distance and, among equal
// distances, the lowest number: exactly the reference's strictly-smaller scan.
// Magnitudes: 1024 * p . c <= 3 * 1024 * 255^2 < 2^28, so no key overflows.
// The key's low 9 bits are the icon number.
#pragma once

#include <cstdint>

#include "cpu_features.h"
#include "mosaic/mosaic.h"

constexpr int kMosaicBlocks = kBlocksAcross * kBlocksDown;  // 1200

struct PackedIconPalette {
  // Per icon two 16-bit pairs, (32 * blue, 32 * green) and (32 * red, 0): a
  // multiply-add of each pair against the block's (32 * B, 32 * G) and
  // (32 * R, 0) gives 1024 * p . c. At most 32 * 255 = 8160 per lane.
  alignas(64) int16_t blueGreen[2 * kIconCount];
  alignas(64) int16_t redZero[2 * kIconCount];
  // 512 * |p|^2 + n. Icon 0 is never a candidate: its pairs are zero and its
  // bias is INT32_MAX, above every real key.
  alignas(64) int32_t bias[kIconCount];
};

// Packs a palette of averages 0 to 255.
void PackIconPalette(const IconPalette& palette, PackedIconPalette* packed);
// The packed copy of MosaicPalette(), made by BuildIconPalette.
const PackedIconPalette& MosaicPackedPalette();

// One instruction set's version of the compose's two halves.
struct MosaicKernels {
  const char* name;  // "scalar", "sse2", "avx2"
  uint32_t needs;    // the CpuFeature bits it runs on
  // The nearest icon of each block of a 320 x 240 camera image (stride 320),
  // blocks row by row.
  void (*chooseIcons)(const Pixel32* camera, const PackedIconPalette& packed,
                      uint16_t icons[kMosaicBlocks]);
  // Copies icon icons[b] of the sheet (stride 1024, at least 80 rows) into
  // block b's 16 x 16 place of the 640 x 480 screen image (stride 640).
  void (*stampIcons)(const Pixel32* sheet, const uint16_t icons[kMosaicBlocks], Pixel32* screen);

  // The same halves for a compose that redoes only what changed
  // (ComposeMosaicChanges): each block's averages, rounded down, as a word
  // 0x00RRGGBB, blocks row by row;
  void (*blockAverages)(const Pixel32* camera, uint32_t averages[kMosaicBlocks]);
  // the nearest icon of each of `count` such averages (any count from 0 to
  // kMosaicBlocks);
  void (*nearestIcons)(const PackedIconPalette& packed, const uint32_t* averages, int count,
                       uint16_t* icons);
  // icon icons[b] into block b's place for each of the `count` blocks listed.
  void (*stampBlocks)(const Pixel32* sheet, const uint16_t icons[kMosaicBlocks],
                      const uint16_t* blocks, int count, Pixel32* screen);
};

const MosaicKernels& ScalarMosaicKernels();  // any processor
// Built where the x86 kernels are (cmake/kernels.cmake); reach them through
// MosaicKernelSets().
const MosaicKernels& Sse2MosaicKernels();  // every x86-64 processor
const MosaicKernels& Avx2MosaicKernels();  // only for processors with AVX2

// Every kernel set this build holds, scalar first, the fastest last.
KernelSets<MosaicKernels> MosaicKernelSets();

// The kernels ComposeMosaic runs: the fastest this processor has, chosen at
// the first call and never again.
const MosaicKernels& ChosenMosaicKernels();

// The whole compose on slots 0, 1, 2 and the packed palette, with `kernels`.
void ComposeMosaicWith(const MosaicKernels& kernels);
// ComposeMosaicChanges (mosaic.h) with `kernels`.
void ComposeMosaicChangesWith(const MosaicKernels& kernels);

// The palette was measured again: no icon chosen or stamped before counts.
void MosaicPaletteChanged();
