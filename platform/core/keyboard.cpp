// GetAsyncKeyState over the key events a device feeds in: down now (0x8000),
// and pressed since the key's last query (0x0001), so that a key tapped and
// released again between two queries is still seen. Main thread only.
#include "core.h"
#include "device.h"
#include "platform/win32.h"

namespace {
constexpr int kKeyCount = 256;
bool keyDown[kKeyCount];
bool keyPressed[kKeyCount];    // pressed since the key's last query
bool heldAtStart[kKeyCount];  // down when the watch began, not released since

bool ValidKey(int virtualKey) { return virtualKey >= 0 && virtualKey < kKeyCount; }
}  // namespace

void core::KeyPressed(int virtualKey) {
  if (!ValidKey(virtualKey) || heldAtStart[virtualKey]) return;  // else the held key, or its repeat
  keyDown[virtualKey] = true;
  keyPressed[virtualKey] = true;
}

void core::KeyReleased(int virtualKey) {
  if (!ValidKey(virtualKey)) return;
  keyDown[virtualKey] = false;
  heldAtStart[virtualKey] = false;
}

void core::KeyHeldAtStart(int virtualKey) {
  if (ValidKey(virtualKey)) heldAtStart[virtualKey] = true;
}

void core::ResetKeys() {
  for (int i = 0; i < kKeyCount; ++i) keyDown[i] = keyPressed[i] = heldAtStart[i] = false;
}

SHORT GetAsyncKeyState(int virtualKey) {
  device::TraceCall("GetAsyncKeyState", virtualKey);
  // A failed query reports nothing and leaves a press to be reported later.
  if (device::CallFails("GetAsyncKeyState")) return 0;
  if (!device::KeyboardReadEvents() || !ValidKey(virtualKey)) return 0;
  int state = (keyDown[virtualKey] ? 0x8000 : 0) | (keyPressed[virtualKey] ? 0x0001 : 0);
  keyPressed[virtualKey] = false;
  return (SHORT)(uint16_t)state;
}
