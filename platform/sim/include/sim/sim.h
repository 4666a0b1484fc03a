// Controls shared by every simulated platform area: a record of the calls
// that reached the platform, and switches that make a named call fail.
// Nothing here allocates after start, so tests can count allocations; the
// record and the switches are safe from several threads at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct Call {
  const char* name;  // the platform call, e.g. "CreateSurface"
  int64_t a, b;      // up to two arguments worth checking, call-specific
};

// Everything the simulated platform holds, back as it starts: the call
// record, every failure switch and error text, the console control handlers,
// the display (the defaults of sim/display_sim.h), the camera
// (sim/camera_sim.h's), the keyboard (every key up), the fatal line and
// the outlets' consumer side (sim/video_out_sim.h's VideoSinkReset). The
// hooks below stay as they were set.
void Reset();
// Forgets the calls recorded so far and nothing else, so that a test can
// count the calls of one step.
void ClearRecord();

// Appends a call to the record (a fixed array; calls past its end are not
// kept).
void Record(const char* name, int64_t a = 0, int64_t b = 0);
int CallCount();
const Call& CallAt(int i);

// Test-side views of the record (these allocate).
std::vector<std::string> CallNames();
int CountOf(const char* name);

// Makes the next `times` calls of `name` fail (-1: every call until Reset or
// Succeed). The platform call asks ShouldFail(name) once per call.
void Fail(const char* name, int times = -1);
void Succeed(const char* name);
bool ShouldFail(const char* name);

// The last error (GetLastError) that a switched failure of `name` leaves, for
// the calls that set one (0 unless told), and the words FormatMessageA gives
// for a code (none unless told). Both are forgotten by Reset.
void SetFailureError(const char* name, uint32_t code);
uint32_t FailureError(const char* name);
void SetErrorText(uint32_t code, const char* text);
const char* ErrorText(uint32_t code);  // null when there are none

// Whether CreateThread really starts the thread (off by default, so the
// record stays deterministic) and what ExitProcess does (by default it ends
// the process with the code; a test may install a hook that throws instead).
void SetRunThreads(bool run);
void SetExitHook(void (*hook)(unsigned code));
// What Sleep does besides being recorded: nothing by default; a test may
// install a hook, e.g. to hold a thread there until the test lets it go.
void SetSleepHook(void (*hook)(unsigned milliseconds));

// A request from outside to end the process (CTRL_C_EVENT ...), handed to the
// console control handlers at the next PeekMessageA; dropped while no
// handler is added (a real request would end the process then). A request
// no handler takes ends the process with kEndedByConsoleEvent (through the
// exit hook).
void SendConsoleEvent(uint32_t event);
bool ConsoleEventsWatched();  // a handler is added
constexpr unsigned kEndedByConsoleEvent = 0xC000013A;  // Windows' STATUS_CONTROL_C_EXIT

// The line EndOnFatalError or EndAfterFatalLine last marked as the one that
// ends the program (its first 511 bytes); empty before any, and after Reset.
const char* FatalLine();

}  // namespace sim
