// What the core's run-time modules offer the devices.
#pragma once

namespace core {

// Loads of "ddraw.dll" not yet freed.
int LibraryLoads();
// Forgets every load (the simulated platform's reset).
void ResetModules();

}  // namespace core
