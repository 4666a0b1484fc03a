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
