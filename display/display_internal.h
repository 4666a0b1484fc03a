// Shared by the display's own files only.
#pragma once

#include "display/display_state.h"

extern DisplayState displayState;

// The picture the current (or last) DisplayUpdate was given: what "Save
// picture" writes. Null before the first update and after close.
extern const Pixel32* displayPicture;

// What the offscreen surface holds converted: the picture of the last
// update, or null when it holds no picture in full (never converted, lost,
// updates missed while nothing of the window could be seen).
extern const Pixel32* displayConverted;

// Stretches the whole offscreen surface onto the window's client area.
void DisplayPresent();
// Hands every pending message of the window to its procedure.
void DisplayPumpMessages();
