// What the core's keyboard offers devices: key events by virtual-key code
// (0..255; other codes are ignored). Main thread only.
#pragma once

namespace core {

void KeyPressed(int virtualKey);
void KeyReleased(int virtualKey);

// The key was already down when the device began watching: it reads as up,
// repeats included, until it is released and pressed again.
void KeyHeldAtStart(int virtualKey);

// Every key up, none pressed since its last query, none held from the start.
void ResetKeys();

}  // namespace core
