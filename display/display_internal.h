// Shared by the display's own files only.
#pragma once

#include "display/display_state.h"

extern DisplayState displayState;

// Stretches the whole offscreen surface onto the window's client area.
void DisplayPresent();
