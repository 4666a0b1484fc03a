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

// The copy alone, fast path against its reference, from a 640 x 480 frame.
template <void (*Crop)(Pixel32*, const Pixel32*, int32_t, int32_t)>
void BM_Crop(benchmark::State& state) {
  std::vector<Pixel32> frame(640 * 480, 0x00123456u), camera(kCameraWidth * kCameraHeight);
  for (auto _ : state) {
    Crop(camera.data(), frame.data(), 640, 480);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kCameraWidth * kCameraHeight * 4);
}
BENCHMARK_TEMPLATE(BM_Crop, CameraCropMirror)->Name("BM_CameraCropMirror");
BENCHMARK_TEMPLATE(BM_Crop, CameraCropMirrorReference)->Name("BM_CameraCropMirrorReference");

}  // namespace

BENCHMARK_MAIN();
