// Threads, sleeping, COM start-up, process end and the last error over POSIX.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include "last_error.h"

namespace {
thread_local DWORD lastError = 0;
// The words for one code: what the platform said when it last set it.
thread_local DWORD explainedCode = 0;
thread_local char explanation[256];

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

HANDLE CreateThread(LPVOID, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD, DWORD* threadId) {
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
    return nullptr;
  }
  if (threadId) *threadId = (DWORD)(uintptr_t)thread;
  return (HANDLE)(uintptr_t)thread;  // detached: the handle only says it started
}

void Sleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();  // give up the rest of the time slice
    return;
  }
  timespec t{(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

// Ends at once, like the process end it stands for: the camera's threads may
// still be waiting inside their library, so no static destructor may run
// beneath them.
void ExitProcess(UINT exitCode) {
  std::fflush(nullptr);
  _exit((int)exitCode);
}

HRESULT CoInitialize(LPVOID) { return S_OK; }

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD errorCode) { lastError = errorCode; }

void real::SetLastErrorText(DWORD code, const char* text) {
  lastError = code;
  explainedCode = code;
  std::snprintf(explanation, sizeof explanation, "%s", text);
}

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                     va_list*) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || messageId == 0 ||
      messageId != explainedCode)
    return 0;
  const size_t length = std::strlen(explanation);
  if (length >= size) return 0;  // as Windows does when the buffer is too small
  std::memcpy(buffer, explanation, length + 1);
  return (DWORD)length;
}
