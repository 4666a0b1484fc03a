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

// The same for a picture of which only the `count` rectangles `changed`
// (picture pixels: left, top, right, bottom) differ from the `pixels` of the
// update before (of either kind): only those are converted, and only their
// images drawn and sent, at any stretch. All of it is converted when the
// surface holds something else (another picture, none yet, a lost surface,
// updates missed while unseen). While none of the window can be seen
// (DisplayPictureSeen) nothing is converted, drawn or sent; the present
// still paces the caller. A negative count, or fullscreen, is DisplayUpdate.
// More than kDisplayMaxAreas rectangles work, sent as one whole picture.
constexpr int kDisplayMaxAreas = 64;
int DisplayUpdateChanged(const Pixel32* pixels, const RECT* changed, int count);

// Whether any of the window's picture can be seen: false while the window
// is minimised, unmapped or covered whole (and fullscreen while inactive).
// Known as of the last message handling.
bool DisplayPictureSeen();

// What a pass does while nobody needs the picture: handles the window's
// pending messages and, while none of it can be seen, waits for more (the
// window shown again, a key) up to kDisplayRestMs, converting and sending
// nothing.
constexpr DWORD kDisplayRestMs = 250;
void DisplayRest();
// Why the last DisplayOpen returned 0, as one phrase for the user.
const char* DisplayFailure();
// Releases whatever open made and switches the screen saver on.
void DisplayClose();
LRESULT DisplayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The outputs beside the window that its menu turns on and off ("Share as
// camera", "Start recording"): whether each is on now and what turns it,
// given by the program before DisplayOpen. The display knows nothing else
// of them; without them their entries do nothing and show off.
struct DisplayOutputs {
  bool (*sharing)();
  void (*toggleSharing)();  // says why itself when it cannot start
  bool (*recording)();
  void (*toggleRecording)();
};
void DisplaySetOutputs(const DisplayOutputs* outputs);

// Shows what is on beside the window in its title, once per pass: `state` in
// brackets after the opening title ("Mozeria (sharing as camera)"), or the
// opening title alone while `state` is empty. Changes only what changed.
// (The menu's entries show their state as the menu opens.)
void DisplayShowState(const char* state);

// The system menu's zoom commands: this base with the factor in the low three
// bits ("Zoom 1 x 1" is 0x401, "Zoom 2 x 2" 0x402, "Zoom 4 x 4" 0x404). The
// window procedure takes every command from 0x400 to 0x40F as a zoom. The
// menu's entries are display_menu.h's table.
constexpr UINT kDisplayZoomCommand = 0x400;
