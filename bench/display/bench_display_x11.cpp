// DisplayUpdate per frame on the real platform, at 1 x (640 x 480) and 2 x
// (the window zoomed to 1280 x 960 or a little more with a frame); and the
// update of named rectangles (DisplayUpdateChanged), with ten icons changed
// a frame or all of the picture, at 1 x, 2 x and a 1920 x 1080 client area.
// Needs an X display with room for that window:
//   tests/support/with_xvfb.sh -size 2560x1920 [-depth 16] -- bench_display_x11
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "display/display.h"
#include "display/display_state.h"

namespace {

// The window's client area: zoomed by `zoom` (1 or 2), or 1920 x 1080 (0).
bool Open(benchmark::State& state, int zoom, const std::vector<Pixel32>& picture) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display");
    return false;
  }
  if (DisplayOpen("Mozeria", 640, 480, 1) != 1) {
    state.SkipWithError("open failed");
    DisplayClose();
    return false;
  }
  if (zoom)
    DisplayWindowProc(DisplayStateView().window, WM_SYSCOMMAND, kDisplayZoomCommand | (WPARAM)zoom, 0);
  else
    SetWindowPos(DisplayStateView().window, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER);
  for (int i = 0; i < 20; ++i) DisplayUpdate(picture.data());  // the resize settles
  RECT client{};
  GetClientRect(DisplayStateView().window, &client);
  state.counters["client_w"] = client.right;
  state.counters["client_h"] = client.bottom;
  return true;
}

std::vector<Pixel32> Picture(uint32_t seed) {
  std::vector<Pixel32> picture(640 * 480);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = (Pixel32)(i * 2654435761u + seed);
  return picture;
}

void BM_DisplayUpdateX11(benchmark::State& state) {
  const std::vector<Pixel32> picture = Picture(0);
  if (!Open(state, (int)state.range(0), picture)) return;
  for (auto _ : state) DisplayUpdate(picture.data());
  DisplayClose();
}
BENCHMARK(BM_DisplayUpdateX11)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Two pictures taking turns in one buffer: ten icons differ between them, or
// every pixel (range 1).
void BM_DisplayUpdateChangedX11(benchmark::State& state) {
  const bool everything = state.range(1) != 0;
  const std::vector<Pixel32> a = Picture(0), b = Picture(everything ? 7 : 0);
  std::vector<Pixel32> shown = a;
  if (!Open(state, (int)state.range(0), shown)) return;
  RECT icons[10];
  for (int i = 0; i < 10; ++i) icons[i] = RECT{64 * i, 48 * i, 64 * i + 16, 48 * i + 16};
  const RECT all{0, 0, 640, 480};
  DisplayUpdateChanged(shown.data(), &all, 1);
  int frame = 0;
  for (auto _ : state) {
    const std::vector<Pixel32>& next = frame++ & 1 ? b : a;
    if (everything) {
      shown = next;
      DisplayUpdateChanged(shown.data(), &all, 1);
    } else {
      for (const RECT& r : icons)
        for (int y = r.top; y < r.bottom; ++y) shown[(size_t)y * 640 + r.left] ^= 0x00FFFFFFu;
      DisplayUpdateChanged(shown.data(), icons, 10);
    }
  }
  DisplayClose();
}
BENCHMARK(BM_DisplayUpdateChangedX11)
    ->ArgsProduct({{1, 2, 0}, {0, 1}})
    ->ArgNames({"zoom", "everything"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
