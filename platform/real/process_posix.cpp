// The real device's threads, sleeping and process end, over POSIX; and the
// real side of the last error.
#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <atomic>

#include <ctime>

#include "core/core.h"
#include "core/device.h"
#include "real/real_internal.h"

namespace {
struct ThreadStart {
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
};

void* RunThread(void* arg) {
  ThreadStart s = *static_cast<ThreadStart*>(arg);
  delete static_cast<ThreadStart*>(arg);
  s.start(s.parameter);
  return nullptr;
}
}  // namespace

bool device::StartThread(LPTHREAD_START_ROUTINE start, LPVOID parameter, size_t stackSize,
                         uintptr_t* id) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stackSize) pthread_attr_setstacksize(&attr, stackSize);
  pthread_t thread;
  auto* s = new ThreadStart{start, parameter};
  int rc = pthread_create(&thread, &attr, RunThread, s);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete s;
    return false;
  }
  *id = (uintptr_t)thread;
  return true;
}

void device::Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();  // give up the rest of the time slice
    return;
  }
  timespec t{(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

void device::ProcessEnding(UINT) {}

namespace {
std::atomic<bool> endSignalled{false};
void NoteEndSignal(int) { endSignalled.store(true); }
}  // namespace

// From the first question on, an end signal is noted instead of ending the
// process at once, so that the program ends through its own shut-down:
// a shared camera goes away, a recording gets its end.
bool device::EndRequested() {
  static const bool watching = [] {
    struct sigaction action {};
    action.sa_handler = NoteEndSignal;
    sigemptyset(&action.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
    return true;
  }();
  (void)watching;
  return endSignalled.load();
}

void real::SetLastErrorText(DWORD code, const char* text) {
  SetLastError(code);
  core::SetErrorText(code, text);
}
