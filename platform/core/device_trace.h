// What every device owes the core for the record of platform calls: the core
// reports each call that reaches it (with up to two arguments worth
// checking) and asks whether a named call is to fail. The real device keeps
// no record and never fails a call on purpose; the simulated one records
// every call and fails those a test has switched (sim/include/sim/sim.h).
#pragma once

#include <cstdint>

namespace device {

void TraceCall(const char* name, int64_t a = 0, int64_t b = 0);
bool CallFails(const char* name);

}  // namespace device
