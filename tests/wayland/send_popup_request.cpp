// Asks a window for its popup menu with events sent straight to it
// (XSendEvent), for compositors that take no synthetic input: a right-click
// in the middle of the window, the Menu key, or Shift+F10. Key presses come
// after a focus-in, since a toolkit takes keys only into its focused window.
//   send_popup_request <window id> button|menu|shift_f10
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

Display* display;
Window window;

void Send(XEvent& e, long mask) {
  XSendEvent(display, window, True, mask, &e);
  XSync(display, False);
}

void Button(int type) {
  XWindowAttributes a;
  XGetWindowAttributes(display, window, &a);
  XEvent e{};
  e.xbutton.type = type;
  e.xbutton.window = window;
  e.xbutton.root = DefaultRootWindow(display);
  e.xbutton.time = CurrentTime;
  e.xbutton.x = a.width / 2;
  e.xbutton.y = a.height / 2;
  e.xbutton.button = Button3;
  e.xbutton.same_screen = True;
  if (type == ButtonRelease) e.xbutton.state = Button3Mask;
  Send(e, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
}

void Key(int type, KeySym key, unsigned state) {
  XEvent e{};
  e.xkey.type = type;
  e.xkey.window = window;
  e.xkey.root = DefaultRootWindow(display);
  e.xkey.time = CurrentTime;
  e.xkey.keycode = XKeysymToKeycode(display, key);
  e.xkey.state = state;
  e.xkey.same_screen = True;
  Send(e, type == KeyPress ? KeyPressMask : KeyReleaseMask);
}

void GiveFocus() {
  XEvent e{};
  e.xfocus.type = FocusIn;
  e.xfocus.window = window;
  e.xfocus.mode = NotifyNormal;
  e.xfocus.detail = NotifyNonlinear;
  Send(e, FocusChangeMask);
  usleep(300 * 1000);  // a toolkit may take focus changes in a little later
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || !(display = XOpenDisplay(nullptr))) {
    std::fprintf(stderr, "usage: send_popup_request <window id> button|menu|shift_f10 (needs DISPLAY)\n");
    return 2;
  }
  window = (Window)std::strtoul(argv[1], nullptr, 0);
  const char* what = argv[2];
  if (std::strcmp(what, "button") == 0) {
    Button(ButtonPress);
    Button(ButtonRelease);
  } else if (std::strcmp(what, "menu") == 0) {
    GiveFocus();
    Key(KeyPress, XK_Menu, 0);
    Key(KeyRelease, XK_Menu, 0);
  } else if (std::strcmp(what, "shift_f10") == 0) {
    GiveFocus();
    Key(KeyPress, XK_Shift_L, 0);
    Key(KeyPress, XK_F10, ShiftMask);
    Key(KeyRelease, XK_F10, ShiftMask);
    Key(KeyRelease, XK_Shift_L, ShiftMask);
  } else {
    std::fprintf(stderr, "send_popup_request: unknown request %s\n", what);
    return 2;
  }
  XCloseDisplay(display);
  return 0;
}
