// The simulated device's threads, sleeping and process end: threads start
// only when a test asks, sleeps return at once (after a test's hook, if any),
// a test may hook the process end, and the requests to end the process are
// the ones a test sends.
#include <atomic>
#include <cstdlib>
#include <thread>

#include "core/device.h"
#include "sim/sim.h"

namespace {
std::atomic<bool> runThreads{false};
std::atomic<void (*)(unsigned)> exitHook{nullptr};
std::atomic<void (*)(unsigned)> sleepHook{nullptr};
std::atomic<uintptr_t> nextThreadId{1};

// Main thread only, as the requests are handed over.
constexpr int kEventCapacity = 8;
bool watchingEvents = false;
DWORD events[kEventCapacity];
int eventCount = 0;
}  // namespace

void sim::SendConsoleEvent(uint32_t event) {
  if (watchingEvents && eventCount < kEventCapacity) events[eventCount++] = event;
}
bool sim::ConsoleEventsWatched() { return watchingEvents; }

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

void device::WatchConsoleEvents(bool watch) {
  watchingEvents = watch;
  if (!watch) eventCount = 0;
}

bool device::NextConsoleEvent(DWORD* event) {
  if (eventCount == 0) return false;
  *event = events[--eventCount];  // the latest first, as the real device hands them over
  return true;
}

void device::EndByConsoleEvent(DWORD) {
  device::ProcessEnding(sim::kEndedByConsoleEvent);
  std::_Exit((int)sim::kEndedByConsoleEvent);
}
