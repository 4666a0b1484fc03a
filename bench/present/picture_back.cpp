// How soon Mozeria's picture is back in its window once a window that
// covered it whole goes away: a black window is put over the client area,
// left there a while (Mozeria rests, converting and sending nothing), and
// taken away; the client area is then read back until its upper rows (the
// still part of the test pattern) are as they were before. Several rounds;
// prints the median and the longest time in milliseconds.
//   picture_back <Mozeria's window id> [rounds]   (on the X display it runs on)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// The rows [0, rows) of the area as pixel values.
std::vector<unsigned long> Grab(Display* x, int left, int top, int width, int rows) {
  std::vector<unsigned long> pixels;
  XImage* image =
      XGetImage(x, DefaultRootWindow(x), left, top, (unsigned)width, (unsigned)rows, AllPlanes, ZPixmap);
  if (!image) return pixels;
  pixels.resize((size_t)width * rows);
  for (int y = 0; y < rows; ++y)
    for (int px = 0; px < width; ++px) pixels[(size_t)y * width + px] = XGetPixel(image, px, y);
  XDestroyImage(image);
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: picture_back <window id> [rounds]\n");
    return 2;
  }
  const Window mozeria = (Window)std::strtoul(argv[1], nullptr, 0);
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
  Display* x = XOpenDisplay(nullptr);
  if (!x) {
    std::fprintf(stderr, "picture_back: no X display\n");
    return 2;
  }
  XWindowAttributes a;
  if (!XGetWindowAttributes(x, mozeria, &a)) {
    std::fprintf(stderr, "picture_back: no Mozeria window\n");
    return 2;
  }
  int left = 0, top = 0;
  Window child;
  XTranslateCoordinates(x, mozeria, DefaultRootWindow(x), 0, 0, &left, &top, &child);
  const int rows = a.height / 2;  // above the pattern's noise patch
  const std::vector<unsigned long> before = Grab(x, left, top, a.width, rows);

  std::vector<double> times;
  for (int round = 0; round < rounds; ++round) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(x, DefaultScreen(x));
    const Window cover = XCreateWindow(x, DefaultRootWindow(x), left, top, (unsigned)a.width,
                                       (unsigned)a.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(x, cover);
    XSync(x, False);
    const timespec rest{1, 0};
    nanosleep(&rest, nullptr);
    XDestroyWindow(x, cover);
    XSync(x, False);
    const double start = Now();
    double took = -1;
    while (Now() - start < 2) {
      if (Grab(x, left, top, a.width, rows) == before) {
        took = Now() - start;
        break;
      }
    }
    if (took < 0) {
      std::fprintf(stderr, "picture_back: the picture did not come back within 2 s\n");
      return 1;
    }
    times.push_back(took * 1000);
  }
  std::sort(times.begin(), times.end());
  std::printf("%.1f %.1f\n", times[times.size() / 2], times.back());
  return 0;
}
