// DisplayUpdate per frame on the real platform, at 1 x (640 x 480) and 2 x
// (the window zoomed to 1280 x 960 or a little more with a frame). Needs an X
// display:  tests/support/with_xvfb.sh [-depth 16] -- bench_display_x11
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "display/display.h"
#include "display/display_state.h"

namespace {

void BM_DisplayUpdateX11(benchmark::State& state) {
  const int zoom = (int)state.range(0);
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display");
    return;
  }
  if (DisplayOpen("Mozeria", 640, 480, 1) != 1) {
    state.SkipWithError("open failed");
    DisplayClose();
    return;
  }
  std::vector<Pixel32> picture(640 * 480);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = (Pixel32)(i * 2654435761u);
  DisplayWindowProc(DisplayStateView().window, WM_SYSCOMMAND, kDisplayZoomCommand | (WPARAM)zoom, 0);
  for (int i = 0; i < 20; ++i) DisplayUpdate(picture.data());  // the resize settles
  RECT client{};
  GetClientRect(DisplayStateView().window, &client);
  state.counters["client_w"] = client.right;
  state.counters["client_h"] = client.bottom;
  for (auto _ : state) DisplayUpdate(picture.data());
  DisplayClose();
}
BENCHMARK(BM_DisplayUpdateX11)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
