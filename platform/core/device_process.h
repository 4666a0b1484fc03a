// What a device owes the core's process calls (core/process.cpp): starting a
// thread, sleeping, and a say before the process ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32.h"

namespace device {

// Runs start(parameter) on a thread of its own (stackSize 0: the usual size),
// never joined; *id names the thread. False when no thread could be started.
bool StartThread(LPTHREAD_START_ROUTINE start, LPVOID parameter, size_t stackSize, uintptr_t* id);

// Waits `milliseconds`; 0 gives up the rest of the time slice.
void Sleep(DWORD milliseconds);

// ExitProcess is about to end the process at once with `exitCode`. The
// device may end it its own way instead (never by returning to the caller
// of ExitProcess).
void ProcessEnding(UINT exitCode);

}  // namespace device
