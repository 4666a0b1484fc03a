// The real device's threads, sleeping and process end, over POSIX, with the
// requests to end the process (SIGINT, SIGHUP, SIGTERM) as console control
// events; and the real side of the last error.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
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

// The requests to end the process and the console control events they stand
// for: Ctrl+C, the terminal hanging up, the session ending (or anyone's kill).
struct EndRequest {
  int signal;
  DWORD event;
};
constexpr EndRequest kEndRequests[] = {
    {SIGINT, CTRL_C_EVENT}, {SIGHUP, CTRL_CLOSE_EVENT}, {SIGTERM, CTRL_LOGOFF_EVENT}};
constexpr int kEndRequestCount = sizeof kEndRequests / sizeof kEndRequests[0];

struct sigaction before[kEndRequestCount];  // what each was before we took it
bool taking[kEndRequestCount];
std::atomic<int> waiting{0};  // the latest signal not handed over yet
std::atomic<int> first{0};    // the first that arrived: the one the process ends by

// A signal handler: lock-free atomics only.
void OnEndRequest(int signal) {
  int none = 0;
  first.compare_exchange_strong(none, signal);
  waiting.store(signal);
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

void device::ProcessEnding(UINT exitCode) {
  if (exitCode != 0) return;
  if (const int signal = first.load()) real::EndBySignal(signal);
}

void device::WatchConsoleEvents(bool watch) {
  for (int i = 0; i < kEndRequestCount; ++i) {
    const int signal = kEndRequests[i].signal;
    if (watch && !taking[i]) {
      sigaction(signal, nullptr, &before[i]);
      // Started ignoring it (nohup, a shell's background job): it stays so.
      if (!(before[i].sa_flags & SA_SIGINFO) && before[i].sa_handler == SIG_IGN) continue;
      struct sigaction take {};
      take.sa_handler = OnEndRequest;
      take.sa_flags = SA_RESTART;
      sigemptyset(&take.sa_mask);
      taking[i] = sigaction(signal, &take, nullptr) == 0;
    } else if (!watch && taking[i]) {
      sigaction(signal, &before[i], nullptr);
      taking[i] = false;
    }
  }
}

bool device::NextConsoleEvent(DWORD* event) {
  const int signal = waiting.exchange(0);
  if (!signal) return false;
  for (const EndRequest& r : kEndRequests)
    if (r.signal == signal) *event = r.event;
  return true;
}

void device::EndByConsoleEvent(DWORD event) {
  int signal = SIGTERM;
  for (const EndRequest& r : kEndRequests)
    if (r.event == event) signal = r.signal;
  real::EndBySignal(signal);
}

void real::SetLastErrorText(DWORD code, const char* text) {
  SetLastError(code);
  core::SetErrorText(code, text);
}

void real::EndBySignal(int signal) {
  std::fflush(nullptr);
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached: the default action ends the process
}
