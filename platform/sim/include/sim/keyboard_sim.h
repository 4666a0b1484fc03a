// The simulated keyboard: tests press and release keys by virtual-key code;
// GetAsyncKeyState reports them as the real one does (0x8000 down now,
// 0x0001 pressed since the previous query of that key).
#pragma once

namespace sim {

// A press also counts as "pressed since the last query" until queried, so a
// KeyDown then KeyUp between two queries is still seen. Codes outside
// 0..255 are ignored.
void KeyDown(int virtualKey);
void KeyUp(int virtualKey);

// Every key up and none pressed since its last query, as after sim::Reset.
void ClearKeys();

// How often the core has told the keyboard that keys count from now on
// (device::KeyboardWatchStart) since the last sim::Reset.
int KeyboardWatchStarts();

}  // namespace sim
