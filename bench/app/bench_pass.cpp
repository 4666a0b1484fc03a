// One whole pass of the main loop (grab, compose, present), per frame.
// Linked twice: with the simulated platform (pushed camera frames, an
// in-memory screen) and with the real one (the test pattern, an X window;
// run it under an X server, e.g. tests/support/with_xvfb.sh). The simulated
// one also measures camera pictures that move and that change everywhere,
// a frame pushed before each pass (the pushing counted too, the same in
// each); the real one also measures the window zoomed 2 x 2 and maximised
// on a 1920 x 1080 screen (its client area 1920 x 1080). Both measure the
// pass while recording and while sharing as a camera beside the pass alone:
// the real pass rests until the camera's next frame, so its time is the
// camera's period whatever it does, and its CPU time is the main thread's
// own work. Sharing needs PipeWire (tests/support/with_pipewire.sh); a
// recording goes into a private home folder, removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/app.h"
#include "display/display.h"
#include "display/display_state.h"
#include "image/image_table.h"
#include "output/output.h"
#include "platform/win32.h"
#ifdef MOZERIA_SIM_PLATFORM
#include "sim/camera_sim.h"
#endif

namespace {

bool Started() {
  static bool started = [] {
    if (chdir(MOZERIA_SOURCE_DIR) != 0) return false;  // where favicons.jpg is
    // Before GLib first reads them: recordings land in a folder of ours.
    static char home[] = "/tmp/mozeria-bench-XXXXXX";
    if (!mkdtemp(home)) return false;
    setenv("HOME", home, 1);
    setenv("XDG_CONFIG_HOME", home, 1);
    std::atexit([] { std::system((std::string("rm -rf '") + home + "'").c_str()); });
    AppStart();
#ifdef MOZERIA_SIM_PLATFORM
    static std::vector<Pixel32> frame(kCameraWidth * kCameraHeight);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = (Pixel32)(i * 2654435761u);
    sim::CameraPushFrame(frame.data());
#endif
    return true;
  }();
  return started;
}

void Settle() {
  for (int i = 0; i < 20; ++i) AppPass();  // let the window settle at its new size
}

void Zoom(int factor) {
  DisplayWindowProc(DisplayStateView().window, WM_SYSCOMMAND, kDisplayZoomCommand | factor, 0);
  Settle();
}

void BM_Pass(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("can't start");
    return;
  }
  Zoom((int)state.range(0));
  for (auto _ : state) AppPass();
  Zoom(1);
}
BENCHMARK(BM_Pass)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same while an output is on: 0 recording, 1 sharing as a camera.
void BM_PassWithOutput(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("can't start");
    return;
  }
  const bool sharing = state.range(0) == 1;
  if (!(sharing ? ShareStart() : RecordStart())) {
    state.SkipWithError(sharing ? "can't share (is PipeWire running?)" : "can't record");
    return;
  }
  for (int i = 0; i < 10; ++i) AppPass();  // the outlet's first pictures
  for (auto _ : state) AppPass();
  if (sharing)
    ShareStop();
  else
    RecordStop();  // says the frames dropped, if any
}
BENCHMARK(BM_PassWithOutput)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#ifndef MOZERIA_SIM_PLATFORM
BENCHMARK(BM_Pass)->Arg(2)->Unit(benchmark::kMicrosecond);

// The client area 1920 x 1080, as a window maximised on a screen of that
// size (no window manager here, so the window's size itself).
void BM_PassMaximised(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("can't start");
    return;
  }
  SetWindowPos(DisplayStateView().window, nullptr, 0, 0, 1920, 1080, SWP_NOZORDER);
  Settle();
  RECT client{};
  GetClientRect(DisplayStateView().window, &client);
  state.counters["client_w"] = client.right;
  state.counters["client_h"] = client.bottom;
  for (auto _ : state) AppPass();
  Zoom(1);
}
BENCHMARK(BM_PassMaximised)->Unit(benchmark::kMicrosecond);
#else

// Camera pictures alternating between two: the same one twice (still), a
// square 48 pixels wide at two places 8 apart (moving), or two of noise
// (everywhere).
void BM_PassPictures(benchmark::State& state) {
  if (!Started()) {
    state.SkipWithError("can't start");
    return;
  }
  const int kind = (int)state.range(0);
  static const char* const kNames[] = {"still", "moving", "everywhere"};
  state.SetLabel(kNames[kind]);
  std::vector<Pixel32> frames[2];
  for (int k = 0; k < 2; ++k) {
    frames[k].resize(kCameraWidth * kCameraHeight);
    uint32_t noise = 12345u + (uint32_t)k;
    for (int y = 0; y < kCameraHeight; ++y)
      for (int x = 0; x < kCameraWidth; ++x) {
        noise = noise * 1664525u + 1013904223u;
        Pixel32 p = (Pixel32)(x * 255 / kCameraWidth) << 16 | (Pixel32)(y * 255 / kCameraHeight) << 8 | 0x40;
        const int left = 100 + 8 * k;
        if (kind == 1 && x >= left && x < left + 48 && y >= 90 && y < 138) p = 0x00F0F0F0;
        if (kind == 2) p = noise >> 8;
        frames[k][(size_t)y * kCameraWidth + x] = p;
      }
  }
  Settle();
  int frame = 0;
  for (auto _ : state) {
    sim::CameraPushFrame(frames[kind == 0 ? 0 : frame++ & 1].data());
    AppPass();
  }
}
BENCHMARK(BM_PassPictures)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
