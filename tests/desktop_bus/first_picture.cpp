// How long Mozeria's window stays without a picture: waits for a viewable
// top-level window titled "Mozeria", then reads it every few milliseconds
// until it shows a mosaic (many colours; before its first picture a window
// shows one or two: black, or the root's weave), and prints
//   first picture <N> ms after the window appeared
// Status 0 then; 1 when no window or no picture came within <seconds>.
//   first_picture <seconds>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unordered_set>

namespace {

constexpr int kManyColours = 9;

bool xError = false;
int OnXError(Display*, XErrorEvent*) {
  xError = true;
  return 0;
}

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool IsMozeria(Display* display, Window w, XWindowAttributes* a) {
  xError = false;
  if (!XGetWindowAttributes(display, w, a) || xError || a->map_state != IsViewable) return false;
  char* name = nullptr;
  const bool ours = XFetchName(display, w, &name) && !xError && name &&
                    std::strcmp(name, "Mozeria") == 0;
  if (name) XFree(name);
  return ours;
}

Window FindMozeria(Display* display, XWindowAttributes* a) {
  Window root, parent, *children = nullptr, found = 0;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i)
    if (IsMozeria(display, children[i], a)) found = children[i];
  if (children) XFree(children);
  return found;
}

// Whether the window shows many colours; false also while it cannot be read.
bool ShowsPicture(Display* display, Window w, const XWindowAttributes& a) {
  xError = false;
  XImage* image = XGetImage(display, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
  XSync(display, False);
  if (!image || xError) {
    if (image) XDestroyImage(image);
    return false;
  }
  std::unordered_set<unsigned long> colours;
  for (int y = 0; y < a.height && (int)colours.size() < kManyColours; y += 4)
    for (int x = 0; x < a.width && (int)colours.size() < kManyColours; x += 4)
      colours.insert(XGetPixel(image, x, y));
  XDestroyImage(image);
  return (int)colours.size() >= kManyColours;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: first_picture <seconds>\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_picture: no X display\n");
    return 2;
  }
  XSetErrorHandler(OnXError);
  const double end = NowMs() + std::atof(argv[1]) * 1000;
  XWindowAttributes a;
  Window w = 0;
  while (!(w = FindMozeria(display, &a)) && NowMs() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  if (!w) {
    std::fprintf(stderr, "first_picture: no window\n");
    XCloseDisplay(display);
    return 1;
  }
  const double appeared = NowMs();
  while (NowMs() < end) {
    if (ShowsPicture(display, w, a)) {
      std::printf("first picture %.0f ms after the window appeared\n", NowMs() - appeared);
      XCloseDisplay(display);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::fprintf(stderr, "first_picture: no picture\n");
  XCloseDisplay(display);
  return 1;
}
