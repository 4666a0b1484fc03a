// Closes a window as another program would, from a connection of its own.
//   x11_close <window id>            a WM_DELETE_WINDOW client message, what a
//                                    window manager's close button sends
//   x11_close --destroy <window id>  XDestroyWindow (xdotool windowclose)
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const bool destroy = argc == 3 && std::strcmp(argv[1], "--destroy") == 0;
  if (argc != 2 && !destroy) {
    std::fprintf(stderr, "usage: x11_close [--destroy] <window id>\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11_close: no display\n");
    return 2;
  }
  Window window = (Window)std::strtoul(argv[argc - 1], nullptr, 0);
  if (destroy) {
    XDestroyWindow(display, window);
  } else {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
