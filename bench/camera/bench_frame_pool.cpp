#include <vector>

#include <benchmark/benchmark.h>

#include "core/dsvl_frame_pool.h"

namespace {

// What the camera's streaming thread spends per frame: the copy into a pool
// buffer with rows reversed, under the pool's lock only to pick and publish.
void BM_FramePoolDeliver(benchmark::State& state) {
  int width = (int)state.range(0), height = (int)state.range(1);
  FramePool* pool = FramePoolCreate(width, height, 3, 3);
  std::vector<uint32_t> frame((size_t)width * height, 0x00808080u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
  for (auto _ : state) {
    benchmark::DoNotOptimize(FramePoolDeliver(pool, bytes, width * 4, width, height));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)frame.size() * 4);
}
BENCHMARK(BM_FramePoolDeliver)->Args({320, 240})->Args({640, 480})->Args({1280, 720});

// A checkout and check-in, uncontended.
void BM_FramePoolCheckoutCheckin(benchmark::State& state) {
  FramePool* pool = FramePoolCreate(320, 240, 3, 3);
  std::vector<uint32_t> frame(320 * 240);
  FramePoolDeliver(pool, reinterpret_cast<const uint8_t*>(frame.data()), 320 * 4, 320, 240);
  for (auto _ : state) {
    FramePoolHandle handle;
    const uint32_t* pixels;
    FramePoolCheckout(pool, &handle, &pixels, nullptr);
    FramePoolCheckin(pool, handle);
  }
}
BENCHMARK(BM_FramePoolCheckoutCheckin);

}  // namespace

BENCHMARK_MAIN();
