// DisplayUpdate per frame on the simulated platform: the message pump, 480
// row conversions into the locked offscreen surface and the 1 x 1 blit onto
// the simulated screen; "NoBlit" leaves the blit out (switched to fail at
// once), so what remains is the pump and the conversion; and the update of
// ten changed icons alone (DisplayUpdateChanged), without the blit too.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/display.h"
#include "sim/display_sim.h"
#include "sim/sim.h"

namespace {

struct Format {
  const char* name;
  sim::PixelFormat format;
};
const Format kFormats[] = {
    {"copy32", sim::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF)},
    {"swap32", sim::RgbFormat(32, 0xFF, 0xFF00, 0xFF0000)},
    {"24", sim::RgbFormat(24, 0xFF0000, 0xFF00, 0xFF)},
    {"24swap", sim::RgbFormat(24, 0xFF, 0xFF00, 0xFF0000)},
    {"565", sim::RgbFormat(16, 0xF800, 0x7E0, 0x1F)},
    {"565swap", sim::RgbFormat(16, 0x1F, 0x7E0, 0xF800)},
    {"555", sim::RgbFormat(16, 0x7C00, 0x3E0, 0x1F)},
    {"555swap", sim::RgbFormat(16, 0x1F, 0x3E0, 0x7C00)},
};

// What a frame updates: the whole picture with its blit or without, or ten
// icons of it without the blit.
enum Update { kWhole, kWholeNoBlit, kTenIcons };

void Frame(benchmark::State& state, Update update) {
  const Format& f = kFormats[state.range(0)];
  state.SetLabel(f.name);
  sim::Reset();
  sim::SetScreen(1920, 1080, f.format);
  if (DisplayOpen("Mozeria", 640, 480, 1) != 1) {
    state.SkipWithError("open failed");
    return;
  }
  std::vector<Pixel32> picture(640 * 480);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = (Pixel32)(i * 2654435761u);
  RECT icons[10];
  for (int i = 0; i < 10; ++i) icons[i] = RECT{64 * i, 48 * i, 64 * i + 16, 48 * i + 16};
  if (update != kWhole) sim::Fail("Blt");
  if (update == kTenIcons) DisplayUpdateChanged(picture.data(), nullptr, 0);  // the rest, once
  for (auto _ : state) {
    if (update == kTenIcons)
      DisplayUpdateChanged(picture.data(), icons, 10);
    else
      DisplayUpdate(picture.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * (update == kTenIcons ? 10 * 16 * 16 : 640 * 480));
  DisplayClose();
  sim::Reset();
}

void BM_DisplayUpdateChangedSim(benchmark::State& state) { Frame(state, kTenIcons); }
BENCHMARK(BM_DisplayUpdateChangedSim)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

void BM_DisplayUpdateSim(benchmark::State& state) { Frame(state, kWhole); }
void BM_DisplayUpdateSimNoBlit(benchmark::State& state) { Frame(state, kWholeNoBlit); }
BENCHMARK(BM_DisplayUpdateSim)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DisplayUpdateSimNoBlit)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
