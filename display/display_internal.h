// Shared by the display's own files only.
#pragma once

#include "display/display_state.h"

extern DisplayState displayState;

// The picture the current (or last) DisplayUpdate was given: what "Save
// picture" writes. Null before the first update and after close.
extern const Pixel32* displayPicture;

// A new window shows its opening title (display_show_state.cpp).
void DisplayForgetShownTitle();

// Stretches the whole offscreen surface onto the window's client area (in
// full screen, onto DisplayPictureRect of it).
void DisplayPresent();
// The window's client area in screen coordinates.
RECT DisplayClientOnScreen();

// The window menu's commands (display_zoom.cpp, display_full_screen.cpp).
// Zoom leaves full screen first.
void DisplayZoom(HWND window, WPARAM command);
// The desktop's full screen on or off; leaving gives back the window's
// place and size from before.
void DisplayFullScreenToggle(HWND window, WPARAM command);
void DisplayFullScreenLeave(HWND window);
bool DisplayIsFullScreen();
// Where the picture goes in the client area `client`: all of it, or in full
// screen the largest rectangle of the picture's own shape, centred.
RECT DisplayPictureRect(const RECT& client);
// Full screen: the client area beside the picture painted black.
void DisplayPaintBars();

// What the offscreen surface holds converted: the picture of the last
// update, or null when it holds no picture in full (never converted, lost,
// updates missed while nothing of the window could be seen).
extern const Pixel32* displayConverted;

// Hands every pending message of the window to its procedure.
void DisplayPumpMessages();

// Converts the rectangle `r` of the picture (null: all of it, in one lock of
// the whole surface) into the same place of the draw target; false when the
// draw target cannot be locked.
bool DisplayConvert(const Pixel32* pixels, const RECT* r);
