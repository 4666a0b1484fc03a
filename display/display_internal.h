// Shared by the display's own files only.
#pragma once

#include "display/display_state.h"

extern DisplayState displayState;

// The picture the current (or last) DisplayUpdate was given: what "Save
// picture" writes. Null before the first update and after close.
extern const Pixel32* displayPicture;

// A new window shows its opening title (display_show_state.cpp).
void DisplayForgetShownTitle();

// Stretches the whole offscreen surface onto the window's client area.
void DisplayPresent();
