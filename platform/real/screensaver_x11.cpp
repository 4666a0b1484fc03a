// SPI_SETSCREENSAVEACTIVE over the X screen saver extension: off suspends the
// saver (and display power saving) for as long as our connection stays open
// or until it is switched on again.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include "platform/win32.h"

namespace {
Display* saverDisplay = nullptr;
bool triedDisplay = false;
bool suspended = false;

Display* SaverDisplay() {
  if (!triedDisplay) {
    triedDisplay = true;
    saverDisplay = XOpenDisplay(nullptr);
    int event = 0, error = 0;
    if (saverDisplay && !XScreenSaverQueryExtension(saverDisplay, &event, &error)) {
      XCloseDisplay(saverDisplay);
      saverDisplay = nullptr;
    }
  }
  return saverDisplay;
}
}  // namespace

BOOL SystemParametersInfoA(UINT action, UINT param, LPVOID, UINT) {
  if (action != SPI_SETSCREENSAVEACTIVE) return FALSE;
  Display* d = SaverDisplay();
  if (!d) return FALSE;
  // The server counts suspensions per client: one at most from us.
  const bool suspend = param == FALSE;
  if (suspend != suspended) {
    XScreenSaverSuspend(d, suspend ? True : False);
    XFlush(d);
    suspended = suspend;
  }
  return TRUE;
}
