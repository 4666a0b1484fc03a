// The simulated device records every platform call and fails those a test
// has switched.
#include "core/device.h"
#include "sim/sim.h"

void device::TraceCall(const char* name, int64_t a, int64_t b) { sim::Record(name, a, b); }
bool device::CallFails(const char* name) { return sim::ShouldFail(name); }
