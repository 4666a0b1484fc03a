// kernel32's threads, sleeping, process end and last error, and ole32's
// CoInitialize. The device starts the threads, sleeps, and has its say before
// the process ends (device.h). Writes past the file-size limit fail as writes.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "core.h"
#include "device.h"
#include "platform/video_out.h"
#include "platform/win32.h"

namespace {

thread_local DWORD lastError = 0;

// The words for the codes the platform's failures leave: a few, by code.
constexpr int kErrorTextCapacity = 8;
struct ErrorTextEntry {
  DWORD code;
  char text[256];
};
std::mutex errorTextLock;
ErrorTextEntry errorTexts[kErrorTextCapacity];
int errorTextCount = 0;
int oldestErrorText = 0;  // the entry that gives way when all are taken

// Under errorTextLock.
ErrorTextEntry* FindErrorText(DWORD code) {
  for (int i = 0; i < errorTextCount; ++i)
    if (errorTexts[i].code == code) return &errorTexts[i];
  return nullptr;
}

// A write past the file-size limit (ulimit -f) fails as a write, with
// EFBIG, as it does on Windows, instead of ending the process with SIGXFSZ:
// from before main, since the libraries write files of their own at start
// (GStreamer its registry). Whoever writes reports the failure.
__attribute__((constructor)) void WritesFailAsWrites() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace

void core::SetErrorText(DWORD code, const char* text) {
  if (code == 0 || !text) return;
  std::lock_guard<std::mutex> hold(errorTextLock);
  ErrorTextEntry* entry = FindErrorText(code);
  if (!entry && errorTextCount < kErrorTextCapacity) entry = &errorTexts[errorTextCount++];
  if (!entry) {
    entry = &errorTexts[oldestErrorText];
    oldestErrorText = (oldestErrorText + 1) % kErrorTextCapacity;
  }
  entry->code = code;
  std::snprintf(entry->text, sizeof entry->text, "%s", text);
}

const char* core::ErrorText(DWORD code) {
  std::lock_guard<std::mutex> hold(errorTextLock);
  const ErrorTextEntry* entry = FindErrorText(code);
  return entry ? entry->text : nullptr;
}

void core::ForgetErrorTexts() {
  std::lock_guard<std::mutex> hold(errorTextLock);
  errorTextCount = 0;
  oldestErrorText = 0;
}

HANDLE CreateThread(LPVOID, size_t stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD, DWORD* threadId) {
  device::TraceCall("CreateThread", (int64_t)(intptr_t)parameter);
  if (device::CallFails("CreateThread") || !start) return nullptr;
  uintptr_t id = 0;
  if (!device::StartThread(start, parameter, stackSize, &id)) return nullptr;
  if (threadId) *threadId = (DWORD)id;
  return (HANDLE)id;  // never joined: the handle only says it started
}

void Sleep(DWORD milliseconds) {
  device::TraceCall("Sleep", milliseconds);
  device::Sleep(milliseconds);
}

// Ends at once, like the process end it stands for: the camera's threads may
// still be waiting inside their library, so no static destructor may run
// beneath them.
void ExitProcess(UINT exitCode) {
  device::TraceCall("ExitProcess", exitCode);
  // The program's shut-down closes its outlets itself; any other end (a
  // fatal line) still takes a shared camera away and writes a recording's end.
  VideoOutCloseAll(2000);
  std::fflush(nullptr);  // before the device may end the process its own way
  device::ProcessEnding(exitCode);
  _exit((int)exitCode);
}

HRESULT CoInitialize(LPVOID) {
  device::TraceCall("CoInitialize");
  return S_OK;
}

DWORD GetLastError() {
  device::TraceCall("GetLastError", lastError);
  return lastError;
}

// Not traced: the platform's own calls set it on their failures too.
void SetLastError(DWORD errorCode) { lastError = errorCode; }

DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size,
                     va_list*) {
  device::TraceCall("FormatMessageA", messageId);
  if (device::CallFails("FormatMessageA")) return 0;
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) return 0;
  std::lock_guard<std::mutex> hold(errorTextLock);
  const ErrorTextEntry* entry = FindErrorText(messageId);
  if (!entry) return 0;
  const size_t length = std::strlen(entry->text);
  if (length >= size) return 0;  // as Windows does when the buffer is too small
  std::memcpy(buffer, entry->text, length + 1);
  return (DWORD)length;
}
