// Presents on the real platform under a private virtual X server: at most one
// per refresh however fast the loop runs (through the Present extension and
// through the clock), a changed picture on the screen as soon as its update
// returns, an unchanged one not sent again unless the window was exposed or
// resized, the flip the same, and a loop that rests between camera frames.
// Each group runs in a server of its own (see CMakeLists.txt).
// gtest first: Xlib's macros (None, Bool) would otherwise rewrite its names.
#include <gtest/gtest.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "camera/camera.h"
#include "display/display.h"
#include "display/display_state.h"
#include "real/real_internal.h"
#include "image/image_table.h"

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Two pictures that differ in every pixel.
std::vector<Pixel32> Picture(uint32_t seed) {
  std::vector<Pixel32> p(640 * 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      p[(size_t)y * 640 + x] = 0xFF000000u | (((uint32_t)(x * 7 + y * 3) * 2654435761u + seed) & 0xFFFFFF);
  return p;
}

class Presents : public ::testing::Test {
 protected:
  void SetUp() override {
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "no X display (run under tests/support/with_xvfb.sh)";
    quitFlag = 0;
  }
  void TearDown() override {
    DisplayClose();
    real::PresentPaceByClockOnly(false);
    if (x) XCloseDisplay(x);
  }

  HWND Window() { return DisplayStateView().window; }

  RECT ClientOnScreen() {
    RECT r{};
    GetClientRect(Window(), &r);
    POINT p{0, 0};
    ClientToScreen(Window(), &p);
    return RECT{p.x, p.y, p.x + r.right, p.y + r.bottom};
  }

  // Pixels of the client area that differ from `picture` stretched onto it
  // by a whole factor (a 24-bit screen).
  int Mismatches(const std::vector<Pixel32>& picture) {
    const RECT c = ClientOnScreen();
    const int width = c.right - c.left, height = c.bottom - c.top, factor = width / 640;
    if (factor < 1 || width != 640 * factor || height != 480 * factor) return -1;
    XSync(x, False);
    XImage* image = XGetImage(x, DefaultRootWindow(x), c.left, c.top, (unsigned)width,
                              (unsigned)height, AllPlanes, ZPixmap);
    if (!image) return -1;
    int wrong = 0;
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px)
        if (XGetPixel(image, px, py) != (picture[(size_t)(py / factor) * 640 + px / factor] & 0xFFFFFF))
          ++wrong;
    XDestroyImage(image);
    return wrong;
  }

  // Requests made so far on SDL's own connection to the X server.
  unsigned long SdlRequests() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(real::WindowSdl(Window()), &info)) return 0;
    return XNextRequest(info.info.x11.display);
  }

  // Presents per second while DisplayUpdate runs back to back for `seconds`,
  // the picture changing on every update or never.
  double PresentRate(bool changing, double seconds) {
    const std::vector<Pixel32> a = Picture(1), b = Picture(2);
    const uint64_t before = real::PresentCountsNow().presents;
    const double start = Now();
    for (int i = 0; Now() - start < seconds; ++i) DisplayUpdate((changing && (i & 1) ? b : a).data());
    return (double)(real::PresentCountsNow().presents - before) / (Now() - start);
  }

  void Zoom(int factor) {
    DisplayWindowProc(Window(), WM_SYSCOMMAND, 0x400 | factor, 0);
    const std::vector<Pixel32> a = Picture(1);
    for (int i = 0; i < 10; ++i) DisplayUpdate(a.data());  // the size settles
  }

  Display* x = nullptr;
};

// ---- Windowed, depth 24 -------------------------------------------------------

// Under Xvfb the Present extension is there, with its own (fake) 60 Hz
// refresh; the clock stands in where it is not.
TEST_F(Presents, AtMostOnePerRefreshWhileTheLoopSpins) {
  struct Case {
    bool clockOnly, changing;
  };
  const Case cases[] = {{false, true}, {false, false}, {true, true}, {true, false}};
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clockOnly ? "clock" : "Present extension") +
                 (c.changing ? ", changing picture" : ", same picture"));
    real::PresentPaceByClockOnly(c.clockOnly);
    PresentRate(c.changing, 0.2);
    EXPECT_EQ(real::PresentRefreshSource(Window()),
              c.clockOnly ? real::kRefreshClock : real::kRefreshPresentExtension);
    const double refresh = real::PresentRefreshRate(Window());
    EXPECT_NEAR(refresh, 60, 0.01);  // Xvfb's, and the clock's when the mode does not say
    const double rate = PresentRate(c.changing, 1.5);
    EXPECT_LE(rate, refresh * 1.05 + 1);
    EXPECT_GE(rate, refresh / 3);  // neither two refreshes per present nor a stall
  }
}

// `base` with rows [first, last) taken from `other`.
std::vector<Pixel32> WithRows(std::vector<Pixel32> base, const std::vector<Pixel32>& other, int first,
                              int last) {
  std::copy(other.begin() + first * 640, other.begin() + last * 640, base.begin() + first * 640);
  return base;
}

// Read back right after each update, at 1 x and stretched 2 x; the pictures
// change everywhere, or in a band of rows only (which alone is drawn then).
TEST_F(Presents, ChangedPictureIsOnScreenWhenItsUpdateReturns) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const std::vector<Pixel32> a = Picture(1), b = Picture(2), c = Picture(3);
  const std::vector<Pixel32> pictures[] = {
      a, b, WithRows(b, c, 100, 140), WithRows(b, c, 0, 1), WithRows(b, c, 479, 480), a,
      WithRows(a, b, 0, 480),
  };
  for (int factor : {1, 2}) {
    SCOPED_TRACE("zoom " + std::to_string(factor));
    Zoom(factor);
    for (int round = 0; round < 2; ++round)
      for (const std::vector<Pixel32>& p : pictures) {
        DisplayUpdate(p.data());
        EXPECT_EQ(Mismatches(p), 0);
      }
  }
}

// No scaling and no X request for a picture already shown: SDL's connection
// makes no request at all. A resize draws it once more, a new picture again.
TEST_F(Presents, UnchangedPictureIsNotSentAgain) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const std::vector<Pixel32> a = Picture(1), b = Picture(2);
  for (int factor : {1, 2}) {
    SCOPED_TRACE("zoom " + std::to_string(factor));
    const uint64_t sentBeforeZoom = real::PresentCountsNow().sent;
    Zoom(factor);
    if (factor != 1) {
      EXPECT_GT(real::PresentCountsNow().sent, sentBeforeZoom);  // redrawn at the new size
    }
    const real::PresentCounts before = real::PresentCountsNow();
    const unsigned long requests = SdlRequests();
    for (int i = 0; i < 20; ++i) DisplayUpdate(a.data());
    EXPECT_EQ(real::PresentCountsNow().sent, before.sent);
    EXPECT_EQ(real::PresentCountsNow().presents, before.presents + 20);
    EXPECT_EQ(SdlRequests(), requests);
    EXPECT_EQ(Mismatches(a), 0);

    DisplayUpdate(b.data());
    EXPECT_EQ(real::PresentCountsNow().sent, before.sent + 1);
    EXPECT_EQ(real::PresentCountsNow().distinct, before.distinct + 1);
    EXPECT_EQ(Mismatches(b), 0);
    DisplayUpdate(a.data());
  }
}

// Another window mapped over ours and taken away: the picture, unchanged all
// along, is drawn again.
TEST_F(Presents, ExposureRedrawsAnUnchangedPicture) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const std::vector<Pixel32> a = Picture(1);
  for (int i = 0; i < 10; ++i) DisplayUpdate(a.data());
  ASSERT_EQ(Mismatches(a), 0);

  const RECT c = ClientOnScreen();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(x, 0);
  const ::Window cover = XCreateWindow(x, DefaultRootWindow(x), c.left + 100, c.top + 100, 300, 200, 0,
                                     CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(x, cover);
  XSync(x, False);
  for (int i = 0; i < 5; ++i) DisplayUpdate(a.data());
  EXPECT_GT(Mismatches(a), 300 * 200 / 2);  // covered: what shows is the other window
  const uint64_t sent = real::PresentCountsNow().sent;
  XDestroyWindow(x, cover);
  XSync(x, False);
  const double end = Now() + 2;
  while (Mismatches(a) != 0 && Now() < end) DisplayUpdate(a.data());
  EXPECT_EQ(Mismatches(a), 0);
  EXPECT_GT(real::PresentCountsNow().sent, sent);
}

// ---- Fullscreen, on a screen of the picture's size ----------------------------
using FullscreenPresents = Presents;

TEST_F(FullscreenPresents, FlipIsPacedAndSkipsAnUnchangedPicture) {
  ASSERT_EQ(DisplayWidth(x, 0), 640);
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 0), 1);
  const std::vector<Pixel32> a = Picture(1), b = Picture(2);
  const double end = Now() + 3;
  while (!DisplayStateView().appActive && Now() < end) DisplayUpdate(a.data());
  ASSERT_NE(DisplayStateView().appActive, 0);
  EXPECT_LE(PresentRate(true, 1), real::PresentRefreshRate(Window()) * 1.05 + 1);

  DisplayUpdate(b.data());
  EXPECT_EQ(Mismatches(b), 0);
  const uint64_t sent = real::PresentCountsNow().sent;
  for (int i = 0; i < 10; ++i) DisplayUpdate(b.data());
  EXPECT_EQ(real::PresentCountsNow().sent, sent);
  DisplayUpdate(a.data());
  EXPECT_EQ(Mismatches(a), 0);
}

// ---- With the camera's test pattern (30 frames a second) --------------------------
using CameraPresents = Presents;

// While the camera delivers, the loop rests between its frames instead of
// running once per refresh, and every frame that changes the picture is
// shown. The statistics file (MOZERIA_PRESENT_STATS, set for this group)
// tells the same, second by second.
TEST_F(CameraPresents, LoopRestsBetweenCameraFrames) {
  const char* statsPath = std::getenv("MOZERIA_PRESENT_STATS");
  ASSERT_NE(statsPath, nullptr);
  ASSERT_TRUE(CameraStart());
  ImageTableReset();
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  ImageSlotAllocate(kCameraSlot, kCameraWidth, kCameraHeight);
  std::vector<Pixel32> picture(640 * 480);
  // The camera image, doubled, as the picture: each frame of the pattern
  // (whose noise patch changes every frame) makes a new one.
  auto pass = [&] {
    GrabFrame();
    const Pixel32* camera = ImageTable[kCameraSlot].pixels;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) picture[(size_t)y * 640 + x] = camera[(y / 2) * kCameraWidth + x / 2];
    DisplayUpdate(picture.data());
  };
  const double warm = Now() + 1;
  while (Now() < warm) pass();

  const real::PresentCounts before = real::PresentCountsNow();
  const double start = Now();
  while (Now() - start < 2.5) pass();
  const double seconds = Now() - start;
  const real::PresentCounts after = real::PresentCountsNow();
  const double presents = (double)(after.presents - before.presents) / seconds;
  const double distinct = (double)(after.distinct - before.distinct) / seconds;
  EXPECT_LE(presents, 45);  // the frame rate, not the refresh's 60
  EXPECT_GE(distinct, 20);
  EXPECT_LE(distinct, presents);

  std::ifstream stats(statsPath);
  std::string line;
  int lines = 0, latencies = 0;
  while (std::getline(stats, line)) {
    SCOPED_TRACE(line);
    double at = 0;
    unsigned long p = 0, s = 0, d = 0;
    int used = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "at=%lf presents=%lu sent=%lu distinct=%lu latency_us=%n", &at,
                          &p, &s, &d, &used),
              4);
    EXPECT_GT(at, 1e9);
    EXPECT_LE(d, s);
    EXPECT_LE(s, p);
    EXPECT_LE(p, 61u);
    for (const char* c = line.c_str() + used; *c;) {
      char* end = nullptr;
      EXPECT_GT(std::strtol(c, &end, 10), 0);
      ASSERT_NE(end, c);
      ++latencies;
      c = *end == ',' ? end + 1 : end;
    }
    ++lines;
  }
  EXPECT_GE(lines, 3);
  EXPECT_GT(latencies, 3 * 20);
}

}  // namespace
