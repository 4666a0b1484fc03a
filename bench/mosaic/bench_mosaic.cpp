// ComposeMosaic per frame on every path, side by side, and its two halves
// (choosing the 1200 icons, stamping them) alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "mosaic/mosaic.h"
#include "mosaic/mosaic_fast.h"
#include "mosaic/mosaic_reference.h"
#include "image/image_table.h"

namespace {

// A sheet of flat icons with some noise, and a camera picture of smooth
// gradients with noise, so that the icons chosen spread over the sheet.
void SetUpSlots() {
  static bool done = false;
  if (done) return;
  done = true;
  ImageTableReset();
  ImageSlotAllocate(kScreenSlot, kScreenWidth, kScreenHeight);
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  ImageSlotAllocate(kSheetSlot, kSheetStride, kSheetMinHeight);
  std::mt19937 random(5);
  Pixel32* sheet = ImageTable[kSheetSlot].pixels;
  for (int n = 0; n < kIconCount; ++n) {
    Pixel32 flat = (Pixel32)random() | 0xFF000000u;
    for (int y = 0; y < kIconSize; ++y)
      for (int x = 0; x < kIconSize; ++x)
        sheet[(16 * (n / 64) + y) * kSheetStride + 16 * (n % 64) + x] =
            flat ^ ((Pixel32)random() & 0x000F0F0F);
  }
  Pixel32* camera = ImageTable[kCameraSlot].pixels;
  for (int y = 0; y < kCameraHeight; ++y)
    for (int x = 0; x < kCameraWidth; ++x)
      camera[y * kCameraWidth + x] = (Pixel32)(x * 255 / 320) << 16 |
                                     (Pixel32)(y * 255 / 240) << 8 |
                                     ((Pixel32)((x + y) * 255 / 560) ^ ((Pixel32)random() & 0x1F1F1F));
  BuildIconPalette();
}

void ComposeSse2() { ComposeMosaicWith(Sse2MosaicKernels()); }
void ComposeAvx2() { ComposeMosaicWith(Avx2MosaicKernels()); }

template <void (*Compose)()>
void Frame(benchmark::State& state) {
  SetUpSlots();
  for (auto _ : state) {
    Compose();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

bool SkipWithoutAvx2(benchmark::State& state) {
  if (MosaicCpuHasAvx2()) return false;
  state.SkipWithError("no AVX2 on this processor");
  return true;
}

void BM_ComposeReference(benchmark::State& state) { Frame<ComposeMosaicReference>(state); }
void BM_ComposeShipped(benchmark::State& state) {
  Frame<ComposeMosaic>(state);
  state.SetLabel(ChosenMosaicKernels().name);
}
void BM_ComposeSse2(benchmark::State& state) { Frame<ComposeSse2>(state); }
void BM_ComposeAvx2(benchmark::State& state) {
  if (!SkipWithoutAvx2(state)) Frame<ComposeAvx2>(state);
}

template <const MosaicKernels& (*Kernels)()>
void ChooseAlone(benchmark::State& state) {
  SetUpSlots();
  uint16_t icons[kMosaicBlocks];
  for (auto _ : state) {
    Kernels().chooseIcons(ImageTable[kCameraSlot].pixels, MosaicPackedPalette(), icons);
    benchmark::DoNotOptimize(icons);
    benchmark::ClobberMemory();
  }
}
void BM_ChooseSse2(benchmark::State& state) { ChooseAlone<Sse2MosaicKernels>(state); }
void BM_ChooseAvx2(benchmark::State& state) {
  if (!SkipWithoutAvx2(state)) ChooseAlone<Avx2MosaicKernels>(state);
}

template <const MosaicKernels& (*Kernels)()>
void StampsAlone(benchmark::State& state) {
  SetUpSlots();
  uint16_t icons[kMosaicBlocks];
  Sse2MosaicKernels().chooseIcons(ImageTable[kCameraSlot].pixels, MosaicPackedPalette(), icons);
  for (auto _ : state) {
    Kernels().stampIcons(ImageTable[kSheetSlot].pixels, icons, ImageTable[kScreenSlot].pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * sizeof(Pixel32));
}
void BM_StampsSse2(benchmark::State& state) { StampsAlone<Sse2MosaicKernels>(state); }
void BM_StampsAvx2(benchmark::State& state) {
  if (!SkipWithoutAvx2(state)) StampsAlone<Avx2MosaicKernels>(state);
}

BENCHMARK(BM_ComposeReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeShipped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeSse2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeAvx2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseSse2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChooseAvx2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StampsSse2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StampsAvx2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
