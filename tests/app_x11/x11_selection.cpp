// Prints the X server's PRIMARY selection (what was last selected, in any
// program) as UTF-8 text; status 1 when nothing is selected.
//   x11_selection
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>

int main() {
  alarm(10);  // an owner that never answers must not hang the test
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "x11_selection: no display\n");
    return 2;
  }
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom property = XInternAtom(display, "X11_SELECTION_TEXT", False);
  XConvertSelection(display, XA_PRIMARY, utf8, property, window, CurrentTime);
  XEvent event;
  do XNextEvent(display, &event);
  while (event.type != SelectionNotify);
  if (event.xselection.property == None) return 1;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success || !data)
    return 1;
  std::fwrite(data, 1, count, stdout);
  XFree(data);
  XCloseDisplay(display);
  return 0;
}
