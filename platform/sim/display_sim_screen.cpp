// The simulated screen, the settings shared by the display device, and its
// reset.
#include "display_sim_internal.h"
#include "sim_internal.h"

#include "core/core.h"

namespace sim {
namespace internal {
namespace {

constexpr int kDefaultWidth = 1920;
constexpr int kDefaultHeight = 1080;
constexpr int kDefaultPadding = 64;

Screen screen;
bool screenMade = false;
int pitchPadding = kDefaultPadding;

}  // namespace

// Rounds up to whole bytes: 15 bits give 22 / 8 = 2, and 24 bits give 31 / 8 = 3.
int BytesPerPixel(const PixelFormat& format) { return (int)(format.bitCount + 7) / 8; }

void DDPixelFormatOf(const PixelFormat& f, DDPIXELFORMAT* out) {
  *out = DDPIXELFORMAT{};
  out->dwSize = DDPIXELFORMAT_SIZE;
  out->dwFlags = f.flags;
  out->dwRGBBitCount = f.bitCount;
  out->dwRBitMask = f.redMask;
  out->dwGBitMask = f.greenMask;
  out->dwBBitMask = f.blueMask;
}
int PitchPadding() { return pitchPadding; }

void ShapeScreen(int width, int height, const PixelFormat& format) {
  screen.width = width;
  screen.height = height;
  screen.format = format;
  screen.bytesPerPixel = BytesPerPixel(format);
  // The defaults give 1920 * 4 + 64 = 7744 bytes a row. Back buffers copy this pitch when they are
  // made.
  screen.pitch = width * screen.bytesPerPixel + pitchPadding;
  // Every reshaping clears the picture, even to the same size, and may move the memory, so
  // pointers into it must be fetched again.
  screen.memory.assign((size_t)screen.pitch * (size_t)height, 0);
  screenMade = true;
}

Screen& TheScreen() {
  if (!screenMade)
    ShapeScreen(kDefaultWidth, kDefaultHeight, RgbFormat(32, 0xFF0000, 0xFF00, 0xFF));
  return screen;
}

void ResetScreen() {
  // Must come before ShapeScreen, which works the padding into the pitch.
  pitchPadding = kDefaultPadding;
  ShapeScreen(kDefaultWidth, kDefaultHeight, RgbFormat(32, 0xFF0000, 0xFF00, 0xFF));
}

}  // namespace internal

PixelFormat RgbFormat(uint32_t bitCount, uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
  return PixelFormat{DDPF_RGB, bitCount, redMask, greenMask, blueMask};
}
PixelFormat PaletteFormat() { return PixelFormat{DDPF_PALETTEINDEXED8, 8, 0, 0, 0}; }

void SetScreen(int width, int height, const PixelFormat& format) {
  internal::ShapeScreen(width, height, format);
}
// The screen keeps its pitch until it is next shaped; offscreen buffers made from now on use the
// new padding at once.
void SetPitchPadding(int bytes) { internal::pitchPadding = bytes; }

// The view's pointer is to the live memory: later drawing shows through it, and a reshaping or
// flip makes it out of date.
ScreenView ViewScreen() {
  const internal::Screen& s = internal::TheScreen();
  return ScreenView{s.width, s.height, s.pitch, s.bytesPerPixel, s.format, s.memory.data()};
}

int LibraryLoads() { return core::LibraryLoads(); }

void internal::ResetDisplay() {
  // The screen goes before ResetDdraw, which forgets an entered display mode without restoring the
  // shape saved for it.
  internal::ResetScreen();
  internal::ResetWindows();
  internal::ResetDdraw();
  core::ResetUser32();
  core::ResetDirectDraw();
  core::ResetRunTimeLibraries();
}

}  // namespace sim
