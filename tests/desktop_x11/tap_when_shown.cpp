// Taps Escape (press and release through XTEST) a given number of
// milliseconds after a top-level window named "Mozeria" is mapped, and says
// how long after the map the tap went out.
//   tap_when_shown <delay ms>
// Prints "listening" once it watches the screen, then "tapped N.N ms after
// the window appeared"; status 1 if no such window appears within 20 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double NowMs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

bool NamedMozeria(Display* display, Window window) {
  char* name = nullptr;
  bool match = XFetchName(display, window, &name) && name && std::strcmp(name, "Mozeria") == 0;
  if (name) XFree(name);
  return match;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tap_when_shown <delay ms>\n");
    return 2;
  }
  const double delay = std::atof(argv[1]);
  Display* display = XOpenDisplay(nullptr);
  int event, error, major, minor;
  if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "tap_when_shown: no display with XTEST\n");
    return 2;
  }
  const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, False);
  std::printf("listening\n");
  std::fflush(stdout);

  const double deadline = NowMs() + 20000;
  while (NowMs() < deadline) {
    if (!XPending(display)) {
      pollfd p = {ConnectionNumber(display), POLLIN, 0};
      poll(&p, 1, 100);
      continue;
    }
    XEvent e;
    XNextEvent(display, &e);
    if (e.type != MapNotify || !NamedMozeria(display, e.xmap.window)) continue;
    const double shown = NowMs();
    while (NowMs() < shown + delay) {
    }
    XTestFakeKeyEvent(display, escape, True, CurrentTime);
    XTestFakeKeyEvent(display, escape, False, CurrentTime);
    XFlush(display);
    std::printf("tapped %.1f ms after the window appeared\n", NowMs() - shown);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
  }
  std::fprintf(stderr, "tap_when_shown: no window appeared\n");
  return 1;
}
