// One frame: the window's messages, then the picture converted row by row
// into the locked draw target, then shown (flip or stretched blit). On the
// real platform the present then waits for the window's refresh and, while
// a camera delivers, for its next frame (platform/core/frame_signal.h).
#include "display/display.h"
#include "display/display_internal.h"

RECT DisplayClientOnScreen() {
  RECT r{0, 0, 0, 0};
  GetClientRect(displayState.window, &r);
  POINT origin{0, 0};
  ClientToScreen(displayState.window, &origin);
  return RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

// Only after a complete open do both surfaces exist; after a failed one the
// blit would read or write an object that open did not make.
void DisplayPresent() {
  const DisplayState& s = displayState;
  if (!s.primary || !s.offscreen) return;
  RECT source{0, 0, s.imageWidth, s.imageHeight};
  RECT dest = DisplayPictureRect(DisplayClientOnScreen());
  s.primary->Blt(&dest, s.offscreen, &source, DDBLT_WAIT, nullptr);
}

// Without a window there is nothing of ours to pump, and a null filter
// would take every message of the thread.
void DisplayPumpMessages() {
  if (!displayState.window) return;
  MSG message;
  while (PeekMessageA(&message, displayState.window, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

bool DisplayConvert(const Pixel32* pixels, const RECT* r) {
  const DisplayState& s = displayState;
  DDSURFACEDESC desc{};
  desc.dwSize = DDSURFACEDESC_SIZE;
  RECT area = r ? *r : RECT{0, 0, s.imageWidth, s.imageHeight};
  if (FAILED(s.drawTarget->Lock(r ? &area : nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
  const PixelConverter convert = s.converter;
  const int32_t width = area.right - area.left;
  const Pixel32* source = pixels + (size_t)area.top * (size_t)s.imageWidth + (size_t)area.left;
  uint8_t* dest = static_cast<uint8_t*>(desc.lpSurface);
  for (int32_t row = area.top; row < area.bottom; ++row) {
    convert(source, dest, width);
    source += s.imageWidth;
    dest += desc.lPitch;
  }
  s.drawTarget->Unlock(desc.lpSurface);
  return true;
}

int DisplayUpdate(const Pixel32* pixels) {
  DisplayState& s = displayState;
  displayPicture = pixels;  // what a "Save picture" among the messages below saves

  DisplayPumpMessages();

  if (!s.windowed && !s.appActive) {
    Sleep(1);
    return 1;
  }

  if (s.primary) s.primary->Restore();
  if (s.windowed && s.offscreen) s.offscreen->Restore();

  // A failed open may have left no draw target or no converter: nothing can
  // be drawn, as when the lock fails.
  if (!s.drawTarget || !s.converter) return 0;
  if (!DisplayConvert(pixels, nullptr)) return 0;
  displayConverted = s.windowed ? pixels : nullptr;

  if (!s.windowed)
    s.primary->Flip(nullptr, DDFLIP_WAIT);
  else
    DisplayPresent();
  Sleep(0);
  return 1;
}
