// The program's end on a fatal error: its one line on standard error, that
// line marked for a watcher (the device's), then ExitProcess(1).
#include <cstdarg>
#include <cstdio>

#include "device.h"
#include "platform/launcher.h"
#include "platform/win32.h"

namespace {

// Long enough for any line of ours, a path included; a longer one is still
// written whole, and marked cut short.
constexpr size_t kLineBytes = 8192;

}  // namespace

void EndOnFatalError(const char* format, ...) {
  device::TraceCall("EndOnFatalError");
  char line[kLineBytes];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(line, sizeof line - 1, format, args);
  va_end(args);
  if (length >= 0 && (size_t)length < sizeof line - 1) {
    // In one write, so that no other thread's line lands inside it.
    line[length] = '\n';
    std::fwrite(line, 1, (size_t)length + 1, stderr);
    line[length] = '\0';
  } else {
    flockfile(stderr);
    std::vfprintf(stderr, format, again);
    std::fputc('\n', stderr);
    funlockfile(stderr);
  }
  va_end(again);
  std::fflush(stderr);
  device::FatalLineWritten(length >= 0 ? line : format);
  ExitProcess(1);
}

void EndAfterFatalLine(const char* line) {
  device::TraceCall("EndAfterFatalLine");
  std::fflush(stderr);
  device::FatalLineWritten(line ? line : "");
  ExitProcess(1);
}
