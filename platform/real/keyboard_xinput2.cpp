// Asynchronous key state from the X server's raw key events (XInput2).
//
// Raw key events are sent to us for every key of the master keyboards,
// whichever window has the focus, and each one waits in our queue; so a key
// tapped and released again between two queries is still seen, where
// sampling the keymap (XQueryKeymap) would miss it. The connection is our
// own, apart from the display's, opened when our window is shown (or at the
// first query, without a window) and kept until the process ends. No display
// or no XInput2: every query answers 0, and opening is not tried again.
//
// Keys count from the moment the watch opens. A key already held then (say
// Escape, still down from closing the camera dialog) reads as up until it is
// released and pressed again.
//
// Main thread only. All state is plain data: the process may end with
// _exit while other threads run, so nothing here needs destroying.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include "keyboard_watch.h"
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

// By X keycode (8..255).
constexpr int kKeyCodeCount = 256;
bool keyDown[kKeyCodeCount];
bool keyPressed[kKeyCodeCount];  // pressed since the key's last query
bool heldAtOpen[kKeyCodeCount];  // down when the watch opened, not released since

void MapKeys() {
  for (int i = 0; i < kKeyNameCount; ++i) keyCodes[i] = XKeysymToKeycode(display, kKeys[i].keysym);
}

bool OpenConnection() {
  display = XOpenDisplay(nullptr);
  if (!display) return false;
  int event = 0, error = 0;
  // 2.1 delivers raw events to the root window even while another client
  // holds a grab.
  int major = 2, minor = 1;
  if (!XQueryExtension(display, "XInputExtension", &xinputOpcode, &event, &error) ||
      XIQueryVersion(display, &major, &minor) != Success) {
    XCloseDisplay(display);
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
  for (int code = 0; code < kKeyCodeCount; ++code)
    heldAtOpen[code] = (keymap[code >> 3] >> (code & 7)) & 1;
  return true;
}

// Applies every event that has arrived, without waiting for more.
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
    int code = raw->detail;
    if (code >= 0 && code < kKeyCodeCount) {
      if (cookie->evtype == XI_RawKeyPress) {
        if (!heldAtOpen[code]) {  // else the held key, or its repeat
          keyDown[code] = true;
          keyPressed[code] = true;
        }
      } else if (cookie->evtype == XI_RawKeyRelease) {
        keyDown[code] = false;
        heldAtOpen[code] = false;
      }
    }
    XFreeEventData(display, cookie);
  }
}

}  // namespace

void real::KeyboardWatchOpen() {
  if (connectionState == kUntried) connectionState = OpenConnection() ? kOpen : kUnavailable;
}

SHORT GetAsyncKeyState(int virtualKey) {
  real::KeyboardWatchOpen();
  if (connectionState != kOpen) return 0;
  DrainEvents();
  int code = 0;
  for (int i = 0; i < kKeyNameCount; ++i)
    if (kKeys[i].virtualKey == virtualKey) code = keyCodes[i];
  if (code <= 0 || code >= kKeyCodeCount) return 0;
  int state = (keyDown[code] ? 0x8000 : 0) | (keyPressed[code] ? 0x0001 : 0);
  keyPressed[code] = false;
  return (SHORT)(uint16_t)state;
}
