// The cursor, the screen-saver switch and the work area.
#include "device.h"
#include "user32_internal.h"

namespace {

int arrowToken;  // its address is the arrow's handle
HCURSOR currentCursor = nullptr;
HCURSOR shownCursor = nullptr;  // what the device shows, once cursorShown
bool cursorShown = false;
bool saverActive = true;

HCURSOR Arrow() { return reinterpret_cast<HCURSOR>(&arrowToken); }

}  // namespace

HCURSOR core::ArrowCursor() { return Arrow(); }
HCURSOR core::CurrentCursor() { return currentCursor; }
bool core::ScreenSaverSwitchedOn() { return saverActive; }

void core::ResetSettings() {
  currentCursor = shownCursor = nullptr;
  cursorShown = false;
  saverActive = true;
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  device::TraceCall("LoadCursorA");
  if (!instance && cursorName == IDC_ARROW) return Arrow();
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  device::TraceCall("SetCursor", cursor != nullptr);
  const HCURSOR previous = currentCursor;
  currentCursor = cursor;
  // Every mouse move asks again; the device is told only of a change.
  if ((!cursorShown || cursor != shownCursor) && device::ShowCursor(cursor == Arrow())) {
    shownCursor = cursor;
    cursorShown = true;
  }
  return previous;
}

BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID data, UINT) {
  device::TraceCall("SystemParametersInfoA", action, param);
  if (action == SPI_GETWORKAREA) return data && device::WorkArea(static_cast<RECT*>(data));
  if (action != SPI_SETSCREENSAVEACTIVE) return FALSE;
  if (!device::SetScreenSaverActive(param != 0)) return FALSE;
  saverActive = param != 0;
  return TRUE;
}
