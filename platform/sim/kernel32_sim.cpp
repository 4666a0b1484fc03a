// Simulated threads, sleeping, COM start-up, process end and the last error.
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

#include "platform/win32.h"
#include "sim/sim.h"

namespace {
// While this is off, CreateThread hands out a handle but the start routine is not run.
bool runThreads = false;
void (*exitHook)(unsigned) = nullptr;
uintptr_t nextThreadHandle = 1;
// Each thread has its own last error, as on Windows: a failure on one thread does not show in
// GetLastError on another.
thread_local DWORD lastError = 0;
}  // namespace

void sim::SetRunThreads(bool run) { runThreads = run; }
void sim::SetExitHook(void (*hook)(unsigned)) { exitHook = hook; }

HANDLE CreateThread(LPVOID, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD,
                    DWORD* threadId) {
  sim::Record("CreateThread", (int64_t)(intptr_t)parameter);
  if (sim::ShouldFail("CreateThread")) return nullptr;
  // The thread is detached, so nothing waits for it, and whatever the parameter points to must
  // outlive its use there.
  if (runThreads) std::thread([start, parameter] { start(parameter); }).detach();
  if (threadId) *threadId = (DWORD)nextThreadHandle;
  // Counting starts at 1, so a successful call does not return the null that means failure. The
  // thread id is the same number as the handle.
  return (HANDLE)nextThreadHandle++;
}

void Sleep(DWORD milliseconds) { sim::Record("Sleep", milliseconds); }

void ExitProcess(UINT exitCode) {
  sim::Record("ExitProcess", exitCode);
  // A hook that throws leaves here and the process lives on; one that returns lets it end below.
  if (exitHook) exitHook(exitCode);
  std::fflush(nullptr);
  // This skips static destructors and the flushing of streams, hence the flush just before.
  _exit((int)exitCode);
}

HRESULT CoInitialize(LPVOID) {
  sim::Record("CoInitialize");
  return S_OK;
}

DWORD GetLastError() {
  sim::Record("GetLastError", lastError);
  return lastError;
}

// Not recorded: the simulated calls set it on their own failures too.
void SetLastError(DWORD errorCode) { lastError = errorCode; }

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                     va_list*) {
  sim::Record("FormatMessageA", messageId);
  if (sim::ShouldFail("FormatMessageA")) return 0;
  const char* text = sim::ErrorText(messageId);
  // The text must fit with its terminator: three characters need a size of at least 4. Text that
  // does not fit is refused whole, not cut.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || !text || std::strlen(text) >= size)
    return 0;
  std::strcpy(buffer, text);
  return (DWORD)std::strlen(text);
}
