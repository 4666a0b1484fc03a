// The display window: a picture of Pixel32 rows shown in a window (stretched
// to its client area) or fullscreen, converted to the screen's pixel format.
#pragma once

#include "mozeria.h"
#include "platform/win32.h"

// 1 when the display is ready, 0 on any failure (what was made stays until
// DisplayClose).
int DisplayOpen(const char* title, int width, int height, int windowed);
// Handles the window's pending messages and shows the picture. 0 only when
// the draw target cannot be locked.
int DisplayUpdate(const Pixel32* pixels);
// Why the last DisplayOpen returned 0, as one phrase for the user.
const char* DisplayFailure();
// Releases whatever open made and switches the screen saver on.
void DisplayClose();
LRESULT DisplayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The system menu's zoom commands: this base with the factor in the low three
// bits ("Zoom 1 x 1" is 0x401, "Zoom 2 x 2" 0x402, "Zoom 4 x 4" 0x404). The
// window procedure takes every command from 0x400 to 0x40F as a zoom. The
// menu's entries are display_menu.h's table.
constexpr UINT kDisplayZoomCommand = 0x400;
