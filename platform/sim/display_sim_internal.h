// Shared by the simulated display device's own files: the screen, and the
// parts of the display's reset.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ddraw.h"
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
void DDPixelFormatOf(const PixelFormat& format, DDPIXELFORMAT* out);

void ResetScreen();
void ResetWindows();
void ResetDdraw();

}  // namespace internal
}  // namespace sim
