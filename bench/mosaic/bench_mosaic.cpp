// ComposeMosaic per frame on every path (the reference, each kernel set this
// processor runs, shipped), side by side, and its two halves (choosing the
// 1200 icons, stamping them) alone; and the compose that redoes only what
// changed (ComposeMosaicChanges) on each kernel set, for a still camera
// picture, one with a moving square, and one that changes everywhere.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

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

template <typename Body>
void Frame(benchmark::State& state, Body compose) {
  SetUpSlots();
  for (auto _ : state) {
    compose();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ComposeReference(benchmark::State& state) { Frame(state, ComposeMosaicReference); }
void BM_ComposeShipped(benchmark::State& state) {
  Frame(state, ComposeMosaic);
  state.SetLabel(ChosenMosaicKernels().name);
}

void ComposeWith(benchmark::State& state, const MosaicKernels* kernels) {
  Frame(state, [kernels] { ComposeMosaicWith(*kernels); });
}

void ChooseAlone(benchmark::State& state, const MosaicKernels* kernels) {
  SetUpSlots();
  uint16_t icons[kMosaicBlocks];
  for (auto _ : state) {
    kernels->chooseIcons(ImageTable[kCameraSlot].pixels, MosaicPackedPalette(), icons);
    benchmark::DoNotOptimize(icons);
    benchmark::ClobberMemory();
  }
}

void StampsAlone(benchmark::State& state, const MosaicKernels* kernels) {
  SetUpSlots();
  uint16_t icons[kMosaicBlocks];
  ScalarMosaicKernels().chooseIcons(ImageTable[kCameraSlot].pixels, MosaicPackedPalette(), icons);
  for (auto _ : state) {
    kernels->stampIcons(ImageTable[kSheetSlot].pixels, icons, ImageTable[kScreenSlot].pixels);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kScreenWidth * kScreenHeight * sizeof(Pixel32));
}

// Two camera pictures the frames alternate between, by the slot's pointer
// alone: the gradient twice (still), the gradient with a 48 x 48 square at
// two places 8 pixels apart (moving), or two of noise (everywhere).
enum Motion { kStill, kMoving, kEverywhere };
const char* const kMotionNames[] = {"still", "moving", "everywhere"};

void ChangesWith(benchmark::State& state, const MosaicKernels* kernels, Motion motion) {
  SetUpSlots();
  Pixel32* const own = ImageTable[kCameraSlot].pixels;
  std::vector<Pixel32> pictures[2] = {std::vector<Pixel32>(own, own + kCameraWidth * kCameraHeight),
                                      std::vector<Pixel32>(own, own + kCameraWidth * kCameraHeight)};
  std::mt19937 random(9);
  for (int k = 0; k < 2; ++k)
    for (int y = 0; y < kCameraHeight; ++y)
      for (int x = 0; x < kCameraWidth; ++x) {
        Pixel32& p = pictures[k][(size_t)y * kCameraWidth + x];
        if (motion == kEverywhere) p = (Pixel32)random();
        const int left = 100 + 8 * k;
        if (motion == kMoving && x >= left && x < left + 48 && y >= 90 && y < 138) p = 0x00F0F0F0;
      }
  MosaicScreenWritten();
  int frame = 0;
  for (auto _ : state) {
    ImageTable[kCameraSlot].pixels = pictures[frame++ & 1].data();
    ComposeMosaicChangesWith(*kernels);
    benchmark::ClobberMemory();
  }
  ImageTable[kCameraSlot].pixels = own;
  state.counters["icons"] = MosaicLastChanges().count;
}

BENCHMARK(BM_ComposeReference)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeShipped)->Unit(benchmark::kMicrosecond);

// Each kernel set of this build that this processor runs: the whole compose
// and its two halves.
bool RegisterKernelSets() {
  using Run = void (*)(benchmark::State&, const MosaicKernels*);
  const struct {
    const char* what;
    Run run;
  } runs[] = {{"Compose", ComposeWith}, {"Choose", ChooseAlone}, {"Stamps", StampsAlone}};
  for (const auto& r : runs)
    for (const MosaicKernels* kernels : MosaicKernelSets())
      if (CpuRuns(kernels->needs))
        benchmark::RegisterBenchmark((std::string("BM_") + r.what + "/" + kernels->name).c_str(),
                                     r.run, kernels)
            ->Unit(benchmark::kMicrosecond);
  for (const MosaicKernels* kernels : MosaicKernelSets())
    for (Motion motion : {kStill, kMoving, kEverywhere})
      if (CpuRuns(kernels->needs))
        benchmark::RegisterBenchmark(
            (std::string("BM_ComposeChanges/") + kernels->name + "/" + kMotionNames[motion]).c_str(),
            ChangesWith, kernels, motion)
            ->Unit(benchmark::kMicrosecond);
  return true;
}
const bool kRegistered = RegisterKernelSets();

}  // namespace

BENCHMARK_MAIN();
