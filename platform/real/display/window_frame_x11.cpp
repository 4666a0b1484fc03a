// The frame a window manager puts around a window, asked for the way EWMH
// provides before a window is shown: _NET_REQUEST_FRAME_EXTENTS on an
// unmapped window, answered in its _NET_FRAME_EXTENTS property. Without a
// window manager there is no frame.
//
// A window manager that has only just started may drop the request: openbox
// claims the screen (its check window is there) a while before it handles
// client messages, and never answers one that came in between. So the
// request is sent again every kAskAgainMs until the answer is in, rather than
// taking the silence for "no frame" and keeping that for the whole run.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <time.h>

#include "core/device.h"
#include "real/real_internal.h"

bool real::XWindowManagerNamed(Display* d) {
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &count, &left, &data) == Success &&
                     type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
}

namespace {

bool ReadExtents(Display* d, Window w, Atom extents, device::Frame* frame) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  bool ok = XGetWindowProperty(d, w, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                               &left, &data) == Success &&
            type == XA_CARDINAL && format == 32 && count == 4;
  if (ok) {
    const long* v = reinterpret_cast<const long*>(data);  // left, right, top, bottom
    *frame = device::Frame{(int)v[0], (int)v[2], (int)v[1], (int)v[3]};
  }
  if (data) XFree(data);
  return ok;
}

// A window manager answers at once; one that does not gets kLongestMs.
constexpr int kLongestMs = 500;
constexpr int kAskAgainMs = 50;
constexpr int kLookEveryMs = 5;

void Request(Display* d, Window probe, Atom request) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = probe;
  e.xclient.message_type = request;
  e.xclient.format = 32;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(d);
}

device::Frame Ask() {
  device::Frame frame{0, 0, 0, 0};
  Display* d = real::XSideOpen(real::kXSideProbe);
  if (!d) return frame;
  if (real::XWindowManagerNamed(d)) {
    const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    const Window probe = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWEventMask, &attributes);
    for (int waited = 0; waited < kLongestMs; waited += kLookEveryMs) {
      if (waited % kAskAgainMs == 0) Request(d, probe, request);
      XEvent got;
      while (XCheckTypedWindowEvent(d, probe, PropertyNotify, &got)) {
      }
      if (ReadExtents(d, probe, extents, &frame)) break;
      timespec pause{0, kLookEveryMs * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    XDestroyWindow(d, probe);
  }
  real::XSideClose(d);
  return frame;
}

}  // namespace

// Asked once, then remembered.
device::Frame device::WindowFrame() {
  static bool asked = false;
  static Frame frame{0, 0, 0, 0};
  if (!asked) {
    frame = Ask();
    asked = true;
  }
  return frame;
}
