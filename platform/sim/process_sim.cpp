// The simulated device's threads, sleeping and process end: threads start
// only when a test asks, sleeps return at once (after a test's hook, if any),
// and a test may hook the process end.
#include <atomic>
#include <thread>

#include "core/device.h"
#include "sim/sim.h"

namespace {
std::atomic<bool> runThreads{false};
std::atomic<void (*)(unsigned)> exitHook{nullptr};
std::atomic<void (*)(unsigned)> sleepHook{nullptr};
std::atomic<uintptr_t> nextThreadId{1};
}  // namespace

void sim::SetRunThreads(bool run) { runThreads = run; }
void sim::SetExitHook(void (*hook)(unsigned code)) { exitHook = hook; }
void sim::SetSleepHook(void (*hook)(unsigned milliseconds)) { sleepHook = hook; }

bool device::StartThread(LPTHREAD_START_ROUTINE start, LPVOID parameter, size_t, uintptr_t* id) {
  if (runThreads) std::thread([start, parameter] { start(parameter); }).detach();
  *id = nextThreadId++;
  return true;
}

void device::Sleep(DWORD milliseconds) {
  if (void (*hook)(unsigned) = sleepHook.load()) hook(milliseconds);
}

void device::ProcessEnding(UINT exitCode) {
  if (void (*hook)(unsigned) = exitHook.load()) hook(exitCode);
}
