// The simulated platform is never started by a desktop: the program is not
// watched, only the call is recorded.
#include "platform/launcher.h"
#include "sim/sim.h"

void WatchFatalErrors(const char*) { sim::Record("WatchFatalErrors"); }
