// The simulated keyboard device: the keys a test presses and releases, fed to
// the core as they happen; nothing is held when it begins.
#include "core/core.h"
#include "core/device.h"
#include "sim/keyboard_sim.h"
#include "sim_internal.h"

void sim::KeyDown(int virtualKey) { core::KeyPressed(virtualKey); }
void sim::KeyUp(int virtualKey) { core::KeyReleased(virtualKey); }
void sim::ClearKeys() { core::ResetKeys(); }
void sim::internal::ResetKeyboard() { core::ResetKeys(); }

bool device::KeyboardReadEvents() { return true; }
