// The real device's side connections to the X server, opened here alone; why
// each one exists is written beside XSide (real_internal.h). All go to the
// display DISPLAY names, the one SDL and GTK open their own on.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include "real/real_internal.h"

Display* real::XSideOpen(XSide) { return XOpenDisplay(nullptr); }

void real::XSideClose(Display* connection) {
  if (connection) XCloseDisplay(connection);
}

xcb_connection_t* real::XSideOpenXcb(XSide) {
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (!xcb_connection_has_error(c)) return c;
  xcb_disconnect(c);  // a failed connection is still an object to free
  return nullptr;
}

void real::XSideCloseXcb(xcb_connection_t* connection) {
  if (connection) xcb_disconnect(connection);
}
