// The display's one record, and a read-only view of it for those (tests, the
// viewer tool) that need to see what open made.
#pragma once

#include <cstdint>

#include "display/converters.h"
#include "platform/ddraw.h"
#include "platform/win32.h"

struct DisplayState {
  int windowed;          // non-zero: windowed; zero: fullscreen
  int32_t imageWidth;    // every picture's size; the pixels of each row conversion
  int32_t imageHeight;   // the row conversions per frame
  HMODULE ddrawLibrary;  // "ddraw.dll"
  IDirectDraw* directDraw;
  WNDCLASSA windowClass;  // registered under the title
  HWND window;
  HMENU systemMenu;  // windowed: carries the zoom entries
  int32_t outerWidth;   // windowed: the window's outer size at open, the base of
  int32_t outerHeight;  // every zoom
  int fullScreen;       // windowed: the desktop's full screen is on
  RECT windowedPlace;   // windowed: the outer rectangle from before full screen
  int appActive;        // fullscreen: wParam of the last WM_ACTIVATEAPP
  IDirectDrawSurface* primary;
  IDirectDrawSurface* offscreen;   // windowed: each frame is converted into it
  IDirectDrawClipper* clipper;     // windowed: follows the window, on the primary
  IDirectDrawSurface* drawTarget;  // offscreen, or the first back buffer; never released here
  PixelConverter converter;        // for the primary's pixel format
};

const DisplayState& DisplayStateView();
