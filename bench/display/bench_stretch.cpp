// The presents' stretch of the whole 640 x 480 picture onto a window, per
// frame, on each kernel set this processor runs, beside SDL_BlitScaled (what
// drew the whole picture before, with the same pixels): at 1 x, 2 x, a
// maximised window on a 1920 x 1080 screen, 4 x, and a window made smaller;
// 4-byte and 2-byte pixels.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/stretch_nearest.h"

namespace {

struct Size {
  int width, height;
};
const Size kSizes[] = {{640, 480}, {1280, 960}, {1920, 1080}, {2560, 1920}, {480, 360}};

SDL_Surface* Surface(int width, int height, int bytesPerPixel) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 8 * bytesPerPixel,
                                     bytesPerPixel == 4 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB565);
  for (int i = 0; i < s->pitch * height; ++i)
    static_cast<uint8_t*>(s->pixels)[i] = (uint8_t)(i * 2654435761u >> 13);
  SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  return s;
}

void Stretch(benchmark::State& state, const core::StretchKernels* kernels, Size size, int bytesPerPixel) {
  SDL_Surface* picture = Surface(640, 480, bytesPerPixel);
  SDL_Surface* window = Surface(size.width, size.height, bytesPerPixel);
  const RECT from{0, 0, 640, 480}, to{0, 0, size.width, size.height};
  std::vector<int32_t> columns(8192);
  for (auto _ : state) {
    if (kernels) {
      core::StretchNearestWith(*kernels, static_cast<const uint8_t*>(picture->pixels), picture->pitch, from,
                               static_cast<uint8_t*>(window->pixels), window->pitch, to, to, bytesPerPixel,
                               columns.data());
    } else {
      SDL_Rect source{0, 0, 640, 480}, dest{0, 0, size.width, size.height};
      SDL_BlitScaled(picture, &source, window, &dest);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (int64_t)size.width * size.height * bytesPerPixel);
  SDL_FreeSurface(window);
  SDL_FreeSurface(picture);
}

bool Register() {
  for (int bytes : {4, 2})
    for (const Size& size : kSizes) {
      const std::string tail = "/" + std::to_string(size.width) + "x" + std::to_string(size.height) + "/" +
                               std::to_string(bytes) + "bytes";
      for (const core::StretchKernels* kernels : core::StretchKernelSets())
        if (CpuRuns(kernels->needs))
          benchmark::RegisterBenchmark(("BM_Stretch/" + std::string(kernels->name) + tail).c_str(), Stretch,
                                       kernels, size, bytes)
              ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("BM_Stretch/SDL_BlitScaled" + tail).c_str(), Stretch, nullptr, size,
                                   bytes)
          ->Unit(benchmark::kMicrosecond);
    }
  return true;
}
const bool kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
