// The real device keeps no record of platform calls and fails none on purpose.
#include "core/device.h"

void device::TraceCall(const char*, int64_t, int64_t) {}
bool device::CallFails(const char*) { return false; }
