// The keyboard device over the X server's raw key events (XInput2): the key
// events it feeds the core (core/keyboard.cpp), by virtual key.
//
// Raw key events are sent to us for every key of the master keyboards,
// whichever window has the focus, and each one waits in our queue; so a key
// tapped and released again between two queries is still seen, where
// sampling the keymap (XQueryKeymap) would miss it. The connection is a side
// one of our own (kXSideKeyboard), opened when the core starts the watch (as
// our window is shown, or at the first query without a window) and kept
// until the process ends. No display or no XInput2: every query answers 0,
// and opening is not tried again.
//
// Keys count from the moment the watch opens: a key already held then (say
// Escape, still down from closing the camera dialog) is told to the core as
// held at the start.
//
// Main thread only. All state is plain data: the process may end with
// _exit while other threads run, so nothing here needs destroying.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include "core/core.h"
#include "core/device.h"
#include "real/real_internal.h"
#include "platform/win32.h"

namespace {

struct KeyName {
  int virtualKey;
  KeySym keysym;
};
// The keys the program asks about.
constexpr KeyName kKeys[] = {{VK_ESCAPE, XK_Escape}};
constexpr int kKeyNameCount = sizeof(kKeys) / sizeof(kKeys[0]);

enum ConnectionState { kUntried, kOpen, kUnavailable };
ConnectionState connectionState = kUntried;
Display* display = nullptr;
int xinputOpcode = 0;
KeyCode keyCodes[kKeyNameCount];  // X keycode of each kKeys entry, 0 if none

// Asks the server where the keys are now. A key whose keycode moves is
// released: its release would come from the old keycode, no longer its own.
void MapKeys() {
  for (int i = 0; i < kKeyNameCount; ++i) {
    KeyCode code = XKeysymToKeycode(display, kKeys[i].keysym);
    if (keyCodes[i] && code != keyCodes[i]) core::KeyReleased(kKeys[i].virtualKey);
    keyCodes[i] = code;
  }
}

// The virtual key at an X keycode; -1 for a key the program never asks about.
int VirtualKeyAt(int code) {
  for (int i = 0; i < kKeyNameCount; ++i)
    if (code > 0 && keyCodes[i] == code) return kKeys[i].virtualKey;
  return -1;
}

bool OpenConnection() {
  display = real::XSideOpen(real::kXSideKeyboard);
  if (!display) return false;
  int event = 0, error = 0;
  // 2.1 delivers raw events to the root window even while another client
  // holds a grab.
  int major = 2, minor = 1;
  if (!XQueryExtension(display, "XInputExtension", &xinputOpcode, &event, &error) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    real::XSideClose(display);
    display = nullptr;
    return false;
  }
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawKeyRelease);
  XIEventMask mask;
  mask.deviceid = XIAllMasterDevices;
  mask.mask_len = (int)sizeof bits;
  mask.mask = bits;
  XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
  MapKeys();
  // Keys already held: XQueryKeymap waits for its reply, so the selection is
  // in force by then, and every change after the snapshot arrives as an event.
  char keymap[32];
  XQueryKeymap(display, keymap);
  for (int i = 0; i < kKeyNameCount; ++i) {
    const int code = keyCodes[i];
    if (code > 0 && (keymap[code >> 3] >> (code & 7)) & 1) core::KeyHeldAtStart(kKeys[i].virtualKey);
  }
  return true;
}

// Feeds the core every event that has arrived, without waiting for more.
void DrainEvents() {
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      MapKeys();
      continue;
    }
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != xinputOpcode ||
        !XGetEventData(display, cookie))
      continue;
    const XIRawEvent* raw = static_cast<const XIRawEvent*>(cookie->data);
    const int virtualKey = VirtualKeyAt(raw->detail);
    if (cookie->evtype == XI_RawKeyPress)
      core::KeyPressed(virtualKey);
    else if (cookie->evtype == XI_RawKeyRelease)
      core::KeyReleased(virtualKey);
    XFreeEventData(display, cookie);
  }
}

}  // namespace

void device::KeyboardWatchStart() {
  if (connectionState == kUntried) connectionState = OpenConnection() ? kOpen : kUnavailable;
}

int real::KeyboardEventsDescriptor() { return connectionState == kOpen ? ConnectionNumber(display) : -1; }

bool device::KeyboardReadEvents() {
  KeyboardWatchStart();
  if (connectionState != kOpen) return false;
  DrainEvents();
  return true;
}
