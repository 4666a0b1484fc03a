// The simulated platform is never started by a desktop: the program is not
// watched, only the call is recorded; the line marked as fatal is kept for
// the test to read.
#include <cstdio>

#include "core/device.h"
#include "platform/launcher.h"
#include "sim/sim.h"
#include "sim_internal.h"

namespace {
char fatalLine[512] = "";
}  // namespace

void WatchFatalErrors(const char*) { sim::Record("WatchFatalErrors"); }
void SetProgramClassAndIcon(const char*, const uint32_t*, int iconSize) {
  sim::Record("SetProgramClassAndIcon", iconSize);
}

void device::FatalLineWritten(const char* line) {
  sim::Record("FatalLineWritten");
  std::snprintf(fatalLine, sizeof fatalLine, "%s", line);
}

const char* sim::FatalLine() { return fatalLine; }
void sim::internal::ResetLauncher() { fatalLine[0] = '\0'; }
