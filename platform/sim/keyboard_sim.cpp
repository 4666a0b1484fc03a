// The simulated keyboard device: the keys a test presses and releases, fed to
// the core as they happen; nothing is held when it begins. The watch's starts
// are counted for tests.
#include "core/core.h"
#include "core/device.h"
#include "sim/keyboard_sim.h"
#include "sim_internal.h"

namespace {
int watchStarts = 0;
}  // namespace

void sim::KeyDown(int virtualKey) { core::KeyPressed(virtualKey); }
void sim::KeyUp(int virtualKey) { core::KeyReleased(virtualKey); }
void sim::ClearKeys() { core::ResetKeys(); }
void sim::internal::ResetKeyboard() {
  core::ResetKeys();
  watchStarts = 0;
}
int sim::KeyboardWatchStarts() { return watchStarts; }

void device::KeyboardWatchStart() { ++watchStarts; }
bool device::KeyboardReadEvents() { return true; }
