// Shared by the display's own files only.
#pragma once

#include "display/display_state.h"

extern DisplayState displayState;

// The system menu's "Save picture": a command id outside the zoom commands
// (0x400 to 0x40F) and the platform's own (0xF000 and up).
constexpr UINT kSavePictureCommand = 0x420;
// The outputs' entries (display_output_menu.cpp), after it.
constexpr UINT kShareCommand = 0x430;
constexpr UINT kRecordCommand = 0x440;

// Appends the outputs' entries to the system menu, after "Save picture".
void DisplayAppendOutputEntries(HMENU menu);
// Carries out a system command of the outputs' entries; false for any other.
bool DisplayOutputCommand(WPARAM command);

// The picture the current (or last) DisplayUpdate was given: what "Save
// picture" writes. Null before the first update and after close.
extern const Pixel32* displayPicture;

// Stretches the whole offscreen surface onto the window's client area.
void DisplayPresent();
