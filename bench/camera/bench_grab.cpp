#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "camera/camera.h"
#include "camera/camera_crop.h"
#include "image/image_table.h"
#include "sim/camera_sim.h"
#include "sim/sim.h"

namespace {

// One grab of a frame of the given size: checkout, crop and mirror of 320 x
// 240 words into slot 1, check-in.
void BM_GrabFrame(benchmark::State& state) {
  int width = (int)state.range(0), height = (int)state.range(1);
  sim::Reset();
  sim::CameraSetFormat(width, height, 30);
  if (!CameraStart()) {
    state.SkipWithError("camera did not start");
    return;
  }
  std::vector<Pixel32> frame((size_t)width * height);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = (Pixel32)(i * 2654435761u);
  sim::CameraPushFrame(frame.data());
  ImageTableReset();
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  for (auto _ : state) {
    GrabFrame();
    benchmark::DoNotOptimize(ImageTable[kCameraSlot].pixels[0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * kCameraWidth * kCameraHeight * 4);
  ImageSlotFree(kCameraSlot);
}
BENCHMARK(BM_GrabFrame)->Args({320, 240})->Args({640, 480})->Args({1280, 720});

// The copy alone, from a 640 x 480 frame: the shipped version, and each
// version of this build that this processor runs.
void BM_Crop(benchmark::State& state, void (*crop)(Pixel32*, const Pixel32*, int32_t, int32_t)) {
  std::vector<Pixel32> frame(640 * 480, 0x00123456u), camera(kCameraWidth * kCameraHeight);
  for (auto _ : state) {
    crop(camera.data(), frame.data(), 640, 480);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kCameraWidth * kCameraHeight * 4);
}
bool RegisterCrops() {
  benchmark::RegisterBenchmark("BM_CameraCropMirror", BM_Crop, CameraCropMirror);
  for (const CameraCropKernel* kernel : CameraCropKernels())
    if (CpuRuns(kernel->needs))
      benchmark::RegisterBenchmark((std::string("BM_CameraCropMirror/") + kernel->name).c_str(),
                                   BM_Crop, kernel->cropMirror);
  return true;
}
const bool kRegistered = RegisterCrops();

}  // namespace

BENCHMARK_MAIN();
