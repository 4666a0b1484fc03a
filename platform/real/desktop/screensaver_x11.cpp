// The screen-saver switch over the X screen saver extension: off suspends the
// saver (and display power saving) for as long as our connection stays open
// or until it is switched on again. The desktop is asked on the session bus
// as well (idle_inhibit_dbus.cpp), since that is where most desktops listen.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include "core/device.h"
#include "real/real_internal.h"

namespace {
Display* saverDisplay = nullptr;
bool triedDisplay = false;
bool suspended = false;

Display* SaverDisplay() {
  if (!triedDisplay) {
    triedDisplay = true;
    saverDisplay = real::XSideOpen(real::kXSideScreenSaver);
    int event = 0, error = 0;
    if (saverDisplay && !XScreenSaverQueryExtension(saverDisplay, &event, &error)) {
      real::XSideClose(saverDisplay);
      saverDisplay = nullptr;
    }
  }
  return saverDisplay;
}
}  // namespace

bool device::SetScreenSaverActive(bool active) {
  const bool suspend = !active;
  const bool desktop = real::SessionIdleInhibit(suspend);
  Display* d = SaverDisplay();
  if (!d) return desktop;
  // The server counts suspensions per client: one at most from us.
  if (suspend != suspended) {
    XScreenSaverSuspend(d, suspend ? True : False);
    XFlush(d);
    suspended = suspend;
  }
  return true;
}
