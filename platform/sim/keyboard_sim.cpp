// Simulated asynchronous key state, scripted by the tests.
#include "platform/win32.h"
#include "sim/keyboard_sim.h"
#include "sim/sim.h"

namespace {
constexpr int kKeyCount = 256;
bool keyDown[kKeyCount];
bool keyPressed[kKeyCount];  // pressed since the key's last query

bool ValidKey(int virtualKey) { return virtualKey >= 0 && virtualKey < kKeyCount; }
}  // namespace

void sim::KeyDown(int virtualKey) {
  if (!ValidKey(virtualKey)) return;
  keyDown[virtualKey] = true;
  keyPressed[virtualKey] = true;
}

void sim::KeyUp(int virtualKey) {
  if (ValidKey(virtualKey)) keyDown[virtualKey] = false;
}

void sim::ResetKeyboard() {
  for (int i = 0; i < kKeyCount; ++i) keyDown[i] = keyPressed[i] = false;
}

SHORT GetAsyncKeyState(int virtualKey) {
  sim::Record("GetAsyncKeyState", virtualKey);
  // A failed query reports nothing and leaves the press to be reported later.
  if (sim::ShouldFail("GetAsyncKeyState") || !ValidKey(virtualKey)) return 0;
  int state = (keyDown[virtualKey] ? 0x8000 : 0) | (keyPressed[virtualKey] ? 0x0001 : 0);
  keyPressed[virtualKey] = false;
  return (SHORT)(uint16_t)state;
}
