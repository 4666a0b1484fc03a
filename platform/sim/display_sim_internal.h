// Shared by the simulated display's own files: the screen, the window
// lookups that DirectDraw needs, and the parts of DisplayReset.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ddraw.h"
#include "platform/win32.h"
#include "sim/display_sim.h"

namespace sim {
namespace internal {

struct Screen {
  int width, height;
  PixelFormat format;
  int bytesPerPixel;
  int pitch;
  std::vector<uint8_t> memory;  // pitch * height bytes
};
Screen& TheScreen();  // made at first use, with the defaults
// Makes the screen width x height in format (memory reused when it fits).
void ShapeScreen(int width, int height, const PixelFormat& format);
int PitchPadding();
int BytesPerPixel(const PixelFormat& format);

// Windows, for the DirectDraw side.
bool WindowValid(HWND window);
// The client area in screen coordinates; false for no window or a hidden one.
bool VisibleClientOnScreen(HWND window, RECT* rect);


void ResetScreen();
void ResetUser32();
void ResetDdraw();

}  // namespace internal
}  // namespace sim
