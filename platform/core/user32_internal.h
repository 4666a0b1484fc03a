// Shared by the core's own files: the window table, the client area on the
// screen, which the clipper follows, and the message pump's other duty.
#pragma once

#include "core.h"

namespace core {

// The live window of that handle, or null.
WindowRecord* LiveWindow(HWND window);
HWND HandleOf(const WindowRecord& window);
// Every slot of the table, live or not.
WindowRecord& WindowSlot(int i);

// The client rectangle in screen coordinates: the outer rectangle less the
// frame, never inverted.
RECT ClientOnScreen(const WindowRecord& window);
// Whether any of the window can be seen: shown and not obscured.
bool CanBeSeen(const WindowRecord& window);

// Messages of a window that goes away (null: every message).
void DropMessagesOf(HWND window);
// Every message gone and no key held, as at start (for ResetUser32).
void ResetQueue();
// The cursor and the screen saver as they are at start (for ResetUser32).
void ResetSettings();

// Hands every request to end the process that has arrived to the console
// control handlers (console_events.cpp); PeekMessageA calls it.
void DeliverConsoleEvents();

}  // namespace core
