// Shared by the display's own files only.
#pragma once

#include "display/display_state.h"

extern DisplayState displayState;

// The picture the current (or last) DisplayUpdate was given: what "Save
// picture" writes. Null before the first update and after close.
extern const Pixel32* displayPicture;

// Stretches the whole offscreen surface onto the window's client area.
void DisplayPresent();
