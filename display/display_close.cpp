// Closing: releases whatever open made, skips what it did not, and always
// switches the screen saver back on.
#include "display/display.h"
#include "display/display_internal.h"

void DisplayClose() {
  DisplayState& s = displayState;
  if (s.windowed && s.offscreen) {
    s.offscreen->Release();
    s.offscreen = nullptr;
  }
  if (s.primary) {
    s.primary->Release();
    s.primary = nullptr;
  }
  if (s.directDraw) {
    s.directDraw->RestoreDisplayMode();
    s.directDraw->SetCooperativeLevel(s.window, DDSCL_NORMAL);
    s.directDraw->Release();  // takes the clipper with it
    s.directDraw = nullptr;
  }
  DestroyWindow(s.window);
  if (s.ddrawLibrary) {
    FreeLibrary(s.ddrawLibrary);
    s.ddrawLibrary = nullptr;
  }
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);

  // What the fields above pointed into is gone too: the back buffer went with
  // the primary, the clipper with the DirectDraw object, the menu with the
  // window. Clearing them keeps a later open from starting on stale objects.
  s.drawTarget = nullptr;
  s.clipper = nullptr;
  s.window = nullptr;
  s.systemMenu = nullptr;
  s.converter = nullptr;
  s.appActive = 0;
  s.fullScreen = 0;
  displayPicture = nullptr;
  displayConverted = nullptr;
}
