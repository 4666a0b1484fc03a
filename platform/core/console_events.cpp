// kernel32's console control handlers: the requests from outside to end the
// process (Ctrl+C, the terminal going away, the session ending), which the
// device takes and hands over (device.h), delivered to the program's
// handlers on the main thread from the message pump.
#include "device.h"
#include "user32_internal.h"

namespace {

constexpr int kMaxHandlers = 8;
PHANDLER_ROUTINE handlers[kMaxHandlers];
int handlerCount = 0;

}  // namespace

void core::ForgetConsoleHandlers() {
  handlerCount = 0;
  device::WatchConsoleEvents(false);
}

void core::DeliverConsoleEvents() {
  DWORD event;
  while (device::NextConsoleEvent(&event)) {
    device::TraceCall("ConsoleCtrlEvent", event);
    bool taken = false;
    for (int i = handlerCount; i-- > 0 && !taken;) taken = handlers[i](event) != FALSE;
    if (!taken) device::EndByConsoleEvent(event);
  }
}

BOOL SetConsoleCtrlHandler(PHANDLER_ROUTINE handler, BOOL add) {
  device::TraceCall("SetConsoleCtrlHandler", add);
  if (device::CallFails("SetConsoleCtrlHandler") || !handler) return FALSE;
  if (add) {
    if (handlerCount == kMaxHandlers) return FALSE;
    handlers[handlerCount++] = handler;
  } else {
    int at = handlerCount;
    while (at-- > 0 && handlers[at] != handler) {
    }
    if (at < 0) return FALSE;
    for (int i = at; i + 1 < handlerCount; ++i) handlers[i] = handlers[i + 1];
    --handlerCount;
  }
  device::WatchConsoleEvents(handlerCount > 0);
  return TRUE;
}
