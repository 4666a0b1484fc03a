// Updates of named rectangles on the real platform under a private virtual X
// server: after each the window shows exactly the whole picture's stretch,
// at window sizes no whole factor makes too; only the named rectangles are
// sent; and while the window is covered whole or unmapped nothing is sent,
// a wait for input ends when it is in sight again, and the next update
// shows the current picture.
// gtest first: Xlib's macros (None, Bool) would otherwise rewrite its names.
#include <gtest/gtest.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/frame_signal.h"
#include "core/stretch_nearest.h"
#include "display/display.h"
#include "display/display_state.h"
#include "real/real_internal.h"

namespace {

double Now() { return (double)FrameSignalNowNs() * 1e-9; }

// Differs in every pixel from one seed to the next.
std::vector<Pixel32> Picture(uint32_t seed) {
  std::vector<Pixel32> p(640 * 480);
  for (size_t i = 0; i < p.size(); ++i)
    p[i] = 0xFF000000u | ((((uint32_t)i * 2654435761u) ^ (seed * 0x9E3779B9u)) & 0xFFFFFF);
  return p;
}

void CopyArea(std::vector<Pixel32>* to, const std::vector<Pixel32>& from, const RECT& r) {
  for (int y = r.top; y < r.bottom; ++y)
    std::copy(from.begin() + y * 640 + r.left, from.begin() + y * 640 + r.right,
              to->begin() + y * 640 + r.left);
}

class ChangedPresents : public ::testing::Test {
 protected:
  void SetUp() override {
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "no X display (run under tests/support/with_xvfb.sh)";
    quitFlag = 0;
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  }
  void TearDown() override {
    if (cover) XDestroyWindow(x, cover);
    DisplayClose();
    if (x) XCloseDisplay(x);
  }

  HWND Window() { return DisplayStateView().window; }
  ::Window XWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(real::WindowSdl(Window()), &info) ? info.info.x11.window : 0;
  }
  // The client area on the screen, as the X server has it.
  RECT ClientOnScreen() {
    XWindowAttributes a{};
    int left = 0, top = 0;
    ::Window child;
    if (!XGetWindowAttributes(x, XWindow(), &a) ||
        !XTranslateCoordinates(x, XWindow(), DefaultRootWindow(x), 0, 0, &left, &top, &child))
      return RECT{0, 0, 0, 0};
    return RECT{left, top, left + a.width, top + a.height};
  }

  // Updates until `done` holds, 3 seconds at most; true when it held.
  bool UpdateUntil(const std::vector<Pixel32>& p, const std::function<bool()>& done) {
    const double end = Now() + 3;
    while (Now() < end) {
      DisplayUpdateChanged(p.data(), nullptr, 0);
      if (done()) return true;
    }
    return done();
  }

  // Pixels of the client area that differ from `picture` stretched onto it
  // by the presents' rule (a 24-bit screen), first at *where.
  int Mismatches(const std::vector<Pixel32>& picture, std::string* where = nullptr) {
    const RECT c = ClientOnScreen();
    const int width = c.right - c.left, height = c.bottom - c.top;
    XSync(x, False);
    XImage* image = XGetImage(x, DefaultRootWindow(x), c.left, c.top, (unsigned)width, (unsigned)height,
                              AllPlanes, ZPixmap);
    if (!image) return -1;
    const core::StretchAxis across = core::StretchAxisOf(640, width), down = core::StretchAxisOf(480, height);
    int wrong = 0;
    for (int py = 0; py < height; ++py) {
      const int sy = core::StretchSourceOf(down, py);
      for (int px = 0; px < width; ++px)
        if (XGetPixel(image, px, py) !=
                (picture[(size_t)sy * 640 + core::StretchSourceOf(across, px)] & 0xFFFFFF) &&
            wrong++ == 0 && where)
          *where = std::to_string(px) + "," + std::to_string(py);
    }
    XDestroyImage(image);
    return wrong;
  }

  // The client area resized (no window manager here: the window's size).
  void Resize(int width, int height) {
    SetWindowPos(Window(), nullptr, 0, 0, width, height, SWP_NOZORDER);
    const std::vector<Pixel32> p = Picture(1);
    UpdateUntil(p, [&] {
      const RECT c = ClientOnScreen();
      return c.right - c.left == width && c.bottom - c.top == height;
    });
  }

  // A black window of our own over the screen rectangle r.
  void Cover(const RECT& r) {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(x, 0);
    cover = XCreateWindow(x, DefaultRootWindow(x), r.left, r.top, (unsigned)(r.right - r.left),
                          (unsigned)(r.bottom - r.top), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(x, cover);
    XSync(x, False);
  }
  void Uncover() {
    XDestroyWindow(x, cover);
    XSync(x, False);
    cover = 0;
  }

  Display* x = nullptr;
  ::Window cover = 0;
};

// A run of updates that name what changed, at 1 x, 2 x, and sizes no whole
// factor makes (larger, smaller, neither): every one leaves the window
// showing the whole picture's stretch exactly.
TEST_F(ChangedPresents, EveryUpdateShowsThePictureExactlyAtAnySize) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{640, 480}, {1280, 960}, {1920, 1080}, {1003, 701}, {480, 360}, {700, 400}};
  const std::vector<Pixel32> other = Picture(9);
  // One picture buffer all along, as the program's screen image is: what
  // changed in it is named at every update.
  std::vector<Pixel32> shown(640 * 480);
  const RECT all{0, 0, 640, 480};
  for (const Size& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    Resize(size.width, size.height);
    shown = Picture(1);
    DisplayUpdateChanged(shown.data(), &all, 1);
    ASSERT_TRUE(UpdateUntil(shown, [&] { return Mismatches(shown) == 0; }));
    const std::vector<std::vector<RECT>> steps = {
        {{16, 16, 32, 32}},                           // one icon
        {{0, 0, 640, 16}, {624, 16, 640, 480}},       // a row and a column at the edges
        {{100, 200, 101, 201}, {333, 17, 334, 479}},  // a pixel, a line one pixel wide
        {{0, 0, 640, 480}},                           // all of it
        {},                                           // nothing
    };
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      for (const RECT& r : steps[i]) CopyArea(&shown, i % 2 ? Picture(2 + (uint32_t)i) : other, r);
      ASSERT_EQ(DisplayUpdateChanged(shown.data(), steps[i].data(), (int)steps[i].size()), 1);
      std::string where;
      EXPECT_EQ(Mismatches(shown, &where), 0) << "first at " << where;
    }
  }
}

// What the window shows outside the named rectangles is left as it is: a
// mark drawn on the window by another client stays there, the rectangle
// named over part of it is drawn again.
TEST_F(ChangedPresents, OnlyTheNamedRectanglesAreSent) {
  Resize(1000, 700);
  std::vector<Pixel32> shown = Picture(1);
  ASSERT_TRUE(UpdateUntil(shown, [&] { return Mismatches(shown) == 0; }));
  GC gc = XCreateGC(x, XWindow(), 0, nullptr);
  XSetForeground(x, gc, 0x123456);
  XFillRectangle(x, XWindow(), gc, 0, 0, 1000, 700);
  XFreeGC(x, gc);
  XSync(x, False);
  const int all = Mismatches(shown);
  const RECT named{320, 240, 336, 256};  // window pixels 500..525 x 350..373
  CopyArea(&shown, Picture(5), named);
  ASSERT_EQ(DisplayUpdateChanged(shown.data(), &named, 1), 1);
  const int after = Mismatches(shown);
  EXPECT_GT(after, all - 40 * 40) << "the rest stays as the other client drew it";
  EXPECT_LT(after, all - 20 * 20) << "the rectangle named is drawn";
}

// Covered whole, and unmapped: the window cannot be seen, and updates send
// nothing; a wait for input ends once it is in sight again, and the next
// update shows the picture as it is by then.
TEST_F(ChangedPresents, NothingIsSentWhileTheWindowCannotBeSeen) {
  struct Way {
    const char* name;
    std::function<void()> hide, show;
  };
  const Way ways[] = {
      {"covered whole", [&] { Cover(ClientOnScreen()); }, [&] { Uncover(); }},
      {"unmapped",
       [&] {
         XUnmapWindow(x, XWindow());
         XSync(x, False);
       },
       [&] {
         XMapWindow(x, XWindow());
         XSync(x, False);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    std::vector<Pixel32> shown = Picture(1);
    ASSERT_TRUE(UpdateUntil(shown, [&] { return DisplayPictureSeen() && Mismatches(shown) == 0; }));
    way.hide();
    ASSERT_TRUE(UpdateUntil(shown, [&] { return !DisplayPictureSeen(); }));
    const uint64_t sent = real::PresentCountsNow().sent;
    const RECT all{0, 0, 640, 480};
    for (int i = 0; i < 5; ++i) {
      shown = Picture(10 + (uint32_t)i);
      DisplayUpdateChanged(shown.data(), &all, 1);
    }
    EXPECT_EQ(real::PresentCountsNow().sent, sent);
    EXPECT_FALSE(DisplayPictureSeen());
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT), (DWORD)WAIT_TIMEOUT);

    way.show();
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT), (DWORD)WAIT_OBJECT_0);
    DisplayRest();  // takes the messages: in sight again
    EXPECT_TRUE(DisplayPictureSeen());
    ASSERT_EQ(DisplayUpdateChanged(shown.data(), nullptr, 0), 1);
    std::string where;
    EXPECT_EQ(Mismatches(shown, &where), 0) << "first at " << where;
  }
}

// Partly covered, the window can still be seen and is drawn.
TEST_F(ChangedPresents, PartlyCoveredIsSeen) {
  std::vector<Pixel32> shown = Picture(1);
  ASSERT_TRUE(UpdateUntil(shown, [&] { return Mismatches(shown) == 0; }));
  const RECT c = ClientOnScreen();
  Cover(RECT{c.left + 100, c.top + 100, c.right + 50, c.bottom + 50});
  for (int i = 0; i < 5; ++i) DisplayUpdateChanged(shown.data(), nullptr, 0);
  EXPECT_TRUE(DisplayPictureSeen());
  const uint64_t sent = real::PresentCountsNow().sent;
  const RECT icon{0, 0, 16, 16};
  CopyArea(&shown, Picture(3), icon);
  DisplayUpdateChanged(shown.data(), &icon, 1);
  EXPECT_EQ(real::PresentCountsNow().sent, sent + 1);
}

}  // namespace
