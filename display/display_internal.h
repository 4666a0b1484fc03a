// Shared by the display's own files only.
#pragma once

#include "display/display_state.h"

extern DisplayState displayState;

// The system menu's "Save picture": a command id outside the zoom commands
// (0x400 to 0x40F) and the platform's own (0xF000 and up).
constexpr UINT kSavePictureCommand = 0x420;

// The picture the current (or last) DisplayUpdate was given: what "Save
// picture" writes. Null before the first update and after close.
extern const Pixel32* displayPicture;

// Stretches the whole offscreen surface onto the window's client area.
void DisplayPresent();
