// The display on the real platform under a private virtual X server: what
// reaches the screen at depth 24 and 16, the system menu driven with xdotool
// (saving the picture through it too),
// closing, exposure, the screen saver, and fullscreen. Each group runs in a
// server of its own (see CMakeLists.txt).
// gtest first: Xlib's macros (None, Bool) would otherwise rewrite its names.
#include <gtest/gtest.h>
#include <time.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>
#include <SDL_syswm.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../support/picture_home.h"
#include "display/display.h"
#include "display/display_state.h"
#include "real/real_internal.h"

namespace {

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Distinct colours everywhere, so a misplaced or mis-scaled pixel shows.
Pixel32 Picture(int x, int y) {
  return 0xFF000000u | (uint32_t)((x * 3 + y) & 0xFF) << 16 | (uint32_t)((x ^ y) & 0xFF) << 8 |
         (uint32_t)((x + y * 5 + 7) & 0xFF);
}

class X11Display : public ::testing::Test {
 protected:
  void SetUp() override {
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr) << "no X display (run under tests/support/with_xvfb.sh)";
    picture.resize(640 * 480);
    for (int py = 0; py < 480; ++py)
      for (int px = 0; px < 640; ++px) picture[(size_t)py * 640 + px] = Picture(px, py);
    quitFlag = 0;
  }
  void TearDown() override {
    DisplayClose();
    if (x) XCloseDisplay(x);
  }

  // Frames until `done` holds (or the time is up); true when it held.
  bool UpdateUntil(const std::function<bool()>& done, double seconds = 3) {
    const double end = Now() + seconds;
    while (Now() < end) {
      DisplayUpdate(picture.data());
      if (done()) return true;
      Sleep(5);
    }
    return done();
  }
  void UpdateFor(double seconds) {
    UpdateUntil([] { return false; }, seconds);
  }

  RECT ClientOnScreen() {
    RECT r{};
    GetClientRect(DisplayStateView().window, &r);
    POINT p{0, 0};
    ClientToScreen(DisplayStateView().window, &p);
    return RECT{p.x, p.y, p.x + r.right, p.y + r.bottom};
  }

  // The screen's pixel values in a rectangle, as the X server holds them.
  std::vector<unsigned long> Grab(int left, int top, int width, int height) {
    XSync(x, False);
    XImage* image = XGetImage(x, DefaultRootWindow(x), left, top, (unsigned)width, (unsigned)height,
                              AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (!image) return pixels;
    pixels.resize((size_t)width * height);
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px) pixels[(size_t)py * width + px] = XGetPixel(image, px, py);
    XDestroyImage(image);
    return pixels;
  }

  // Pixels of the screen rectangle that differ from `expected(x, y)`.
  int Mismatches(int left, int top, int width, int height,
                 const std::function<unsigned long(int, int)>& expected) {
    const std::vector<unsigned long> got = Grab(left, top, width, height);
    if (got.empty()) return width * height;
    int wrong = 0;
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px) {
        const unsigned long want = expected(px, py), have = got[(size_t)py * width + px];
        if (want != have && wrong++ == 0)
          ADD_FAILURE() << "first wrong pixel at " << px << "," << py << ": " << std::hex << have
                        << " instead of " << want;
      }
    return wrong;
  }

  // Pixels of the client area that differ from the picture shown at 1 x 1.
  int ShownPictureMismatches() {
    const RECT c = ClientOnScreen();
    return Mismatches(c.left, c.top, 640, 480,
                      [&](int px, int py) { return (unsigned long)(Picture(px, py) & 0xFFFFFF); });
  }

  // The window with this name (under a window manager, inside its frame), or None.
  Window FindWindow(const char* name, Window under = None, int depth = 0) {
    if (under == None) under = DefaultRootWindow(x);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = None;
    if (!XQueryTree(x, under, &root, &parent, &children, &count)) return None;
    for (unsigned i = 0; i < count && found == None; ++i) {
      char* title = nullptr;
      if (XFetchName(x, children[i], &title) && title) {
        if (std::strcmp(title, name) == 0) found = children[i];
        XFree(title);
      }
      if (found == None && depth < 3) found = FindWindow(name, children[i], depth + 1);
    }
    if (children) XFree(children);
    return found;
  }

  // A mapped override-redirect window: the popup menu. Its rectangle.
  bool FindMenu(RECT* at) {
    XSync(x, False);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return false;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (!XGetWindowAttributes(x, children[i], &a)) continue;
      if (a.override_redirect && a.map_state == IsViewable && a.width > 20 && a.height > 20) {
        *at = RECT{a.x, a.y, a.x + a.width, a.y + a.height};
        found = true;
      }
    }
    if (children) XFree(children);
    return found;
  }

  static void Xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
  }

  // The vertical centres, on the screen, of the menu's entries in order: the
  // bands of rows that hold the entries' dark text (a separator is a single
  // light line and makes no band).
  std::vector<int> EntryCentres(const RECT& menu) {
    const int width = menu.right - menu.left, height = menu.bottom - menu.top;
    const std::vector<unsigned long> pixels = Grab(menu.left, menu.top, width, height);
    std::vector<int> centres;
    int bandStart = -1;
    for (int py = 0; py <= height; ++py) {
      bool text = false;
      for (int px = 0; py < height && px < width && !text; ++px) {
        const unsigned long p = pixels[(size_t)py * width + px];
        text = ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 100;
      }
      if (text && bandStart < 0) bandStart = py;
      if (!text && bandStart >= 0) {
        if (py - bandStart >= 4) centres.push_back(menu.top + (bandStart + py) / 2);
        bandStart = -1;
      }
    }
    return centres;
  }

  // Clicks the menu's entry number `entry` (0 is the platform's own "Close",
  // 4 "Full screen", 5 "Save picture"; the separator is not counted) once the
  // menu is drawn.
  void ClickEntry(const RECT& menu, size_t entry) {
    std::vector<int> centres;
    UpdateUntil([&] { return (centres = EntryCentres(menu)).size() == 6; });
    ASSERT_EQ(centres.size(), 6u) << "Close, three zooms, Full screen and Save picture";
    Xdotool("mousemove " + std::to_string((menu.left + menu.right) / 2) + " " +
            std::to_string(centres[entry]) + " click 1");
  }

  // Opens the system menu with a right-click in the window and waits for it.
  bool OpenMenuByClick(RECT* menu) {
    const RECT c = ClientOnScreen();
    Xdotool("mousemove " + std::to_string((c.left + c.right) / 2) + " " +
            std::to_string((c.top + c.bottom) / 2) + " click 3");
    return UpdateUntil([&] { return FindMenu(menu); });
  }

  Display* x = nullptr;
  std::vector<Pixel32> picture;
};

// ---- Depth 24 ---------------------------------------------------------------
using Depth24 = X11Display;

TEST_F(Depth24, PictureAppearsExactlyInACentredClientArea) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  EXPECT_EQ(DisplayStateView().converter, &ConvertCopy32);
  UpdateFor(0.3);
  const RECT c = ClientOnScreen();
  EXPECT_EQ(c.right - c.left, 640);
  EXPECT_EQ(c.bottom - c.top, 480);
  // No window manager, so no frame: the client area is centred itself.
  EXPECT_EQ(c.left, (DisplayWidth(x, 0) - 640) >> 1);
  EXPECT_EQ(c.top, (DisplayHeight(x, 0) - 480) >> 1);
  EXPECT_EQ(Mismatches(c.left, c.top, 640, 480,
                       [&](int px, int py) { return (unsigned long)(Picture(px, py) & 0xFFFFFF); }),
            0);
}

// "Zoom 2 x 2" clicked in the menu doubles the window (no frame here) and the
// picture is stretched onto it, each pixel a 2 x 2 block.
TEST_F(Depth24, ZoomChosenFromTheMenuStretchesThePicture) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  UpdateFor(0.3);
  RECT menu{};
  ASSERT_TRUE(OpenMenuByClick(&menu));
  ClickEntry(menu, 2);  // "Close", "Zoom 1 x 1", "Zoom 2 x 2", ...
  ASSERT_TRUE(UpdateUntil([&] {
    const RECT c = ClientOnScreen();
    return c.right - c.left == 1280 && c.bottom - c.top == 960;
  }));
  UpdateFor(0.3);
  const RECT c = ClientOnScreen();
  EXPECT_EQ(c.left, (DisplayWidth(x, 0) - 1280) >> 1);
  EXPECT_EQ(c.top, (DisplayHeight(x, 0) - 960) >> 1);
  RECT stillOpen{};
  EXPECT_FALSE(FindMenu(&stillOpen));
  EXPECT_EQ(Mismatches(c.left, c.top, 1280, 960,
                       [&](int px, int py) { return (unsigned long)(Picture(px / 2, py / 2) & 0xFFFFFF); }),
            0);
}

// A right-click as a person makes it, the button held a while: the menu
// opens on the release and stays open, whatever the hold.
TEST_F(Depth24, MenuOpensOnAHeldRightClick) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  UpdateFor(0.3);
  const RECT c = ClientOnScreen();
  Xdotool("mousemove " + std::to_string(c.left + 200) + " " + std::to_string(c.top + 200));
  for (const char* hold : {"0.05", "0.15", "0.4"}) {
    SCOPED_TRACE(hold);
    // In the background, so that the window's messages are handled meanwhile.
    ASSERT_EQ(std::system((std::string("(xdotool mousedown 3; sleep ") + hold +
                           "; xdotool mouseup 3) &").c_str()),
              0);
    RECT menu{};
    ASSERT_TRUE(UpdateUntil([&] { return FindMenu(&menu); }));
    UpdateFor(0.3);
    EXPECT_TRUE(FindMenu(&menu));
    Xdotool("key Escape");  // closes the menu
    ASSERT_TRUE(UpdateUntil([&] { return !FindMenu(&menu); }));
  }
}

// "Save picture", the last entry, after a separator, writes the picture as
// given (not as stretched on the screen) into the pictures folder; the test's
// HOME is a folder of its own (see CMakeLists.txt).
TEST_F(Depth24, SavePictureChosenFromTheMenuWritesThePicture) {
  const char* home = std::getenv("HOME");
  ASSERT_NE(home, nullptr);
  const std::string pictures = std::string(home) + "/Pictures";
  ASSERT_EQ(std::system(("rm -rf '" + pictures + "' && mkdir -p '" + home + "/.config' && " +
                         "echo 'XDG_PICTURES_DIR=\"$HOME/Pictures\"' > '" + home + "/.config/user-dirs.dirs'")
                            .c_str()),
            0);
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  DisplayWindowProc(DisplayStateView().window, WM_SYSCOMMAND, 0x402, 0);  // shown stretched
  UpdateFor(0.3);
  RECT menu{};
  ASSERT_TRUE(OpenMenuByClick(&menu));
  ClickEntry(menu, 5);
  ASSERT_TRUE(UpdateUntil([&] { return !SavedPictures(pictures).empty(); }));
  int width = 0, height = 0;
  const std::vector<Pixel32> saved = ReadPng(pictures + "/" + SavedPictures(pictures)[0], &width, &height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  ASSERT_EQ(saved.size(), picture.size());
  int wrong = 0;
  for (size_t i = 0; i < saved.size(); ++i) wrong += saved[i] != (picture[i] & 0xFFFFFF);
  EXPECT_EQ(wrong, 0);
}

// Shift+F10 opens the menu from the keyboard; the arrow keys and Return
// choose "Zoom 4 x 4", which overhangs the screen on every side, centred.
TEST_F(Depth24, KeyboardOpensTheMenuAndZoomFourOverhangsTheScreen) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  UpdateFor(0.3);
  const RECT c = ClientOnScreen();
  Xdotool("mousemove " + std::to_string(c.left + 100) + " " + std::to_string(c.top + 100) +
          " key shift+F10");
  RECT menu{};
  ASSERT_TRUE(UpdateUntil([&] { return FindMenu(&menu); }));
  Xdotool("key Down Down Down Down Return");
  ASSERT_TRUE(UpdateUntil([&] { return ClientOnScreen().right - ClientOnScreen().left == 2560; }));
  UpdateFor(0.3);
  const RECT z = ClientOnScreen();
  const int screenWidth = DisplayWidth(x, 0), screenHeight = DisplayHeight(x, 0);
  EXPECT_EQ(z.left, (screenWidth - 2560) >> 1);
  EXPECT_EQ(z.top, (screenHeight - 1920) >> 1);
  EXPECT_EQ(z.bottom - z.top, 1920);
  // What is visible is the middle of the picture at four times its size.
  EXPECT_EQ(Mismatches(0, 0, screenWidth, screenHeight,
                       [&](int px, int py) {
                         return (unsigned long)(Picture((px - z.left) / 4, (py - z.top) / 4) & 0xFFFFFF);
                       }),
            0);
}

// What a window manager's close button sends (WM_DELETE_WINDOW) and the
// menu's own "Close" both end in WM_CLOSE: the quit flag is set and the
// window stays.
TEST_F(Depth24, ClosingTheWindowSetsTheQuitFlag) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  UpdateFor(0.2);
  const Window w = FindWindow("Mozeria");
  ASSERT_NE(w, (Window)None);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(x, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(x, w, False, NoEventMask, &e);
  XFlush(x);
  EXPECT_TRUE(UpdateUntil([] { return quitFlag == 1; }));
  EXPECT_EQ(FindWindow("Mozeria"), w);

  quitFlag = 0;
  RECT menu{};
  ASSERT_TRUE(OpenMenuByClick(&menu));
  ClickEntry(menu, 0);
  EXPECT_TRUE(UpdateUntil([] { return quitFlag == 1; }));
  EXPECT_EQ(FindWindow("Mozeria"), w);
}

// An exposure alone (no new frame) brings the picture back through WM_PAINT.
TEST_F(Depth24, ExposureRepaintsFromTheOffscreenSurface) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  UpdateFor(0.3);
  const Window w = FindWindow("Mozeria");
  ASSERT_NE(w, (Window)None);
  GC gc = XCreateGC(x, w, 0, nullptr);
  XSetForeground(x, gc, 0);
  XFillRectangle(x, w, gc, 0, 0, 640, 480);
  XFreeGC(x, gc);
  const RECT c = ClientOnScreen();
  EXPECT_EQ(Grab(c.left + 10, c.top + 10, 1, 1)[0], 0ul);
  XClearArea(x, w, 0, 0, 0, 0, True);  // exposes the whole window
  XFlush(x);
  const double end = Now() + 1;
  while (Now() < end) {  // messages only: DisplayUpdate would redraw anyway
    MSG m;
    while (PeekMessageA(&m, DisplayStateView().window, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(5);
  }
  EXPECT_EQ(Mismatches(c.left, c.top, 640, 480,
                       [&](int px, int py) { return (unsigned long)(Picture(px, py) & 0xFFFFFF); }),
            0);
}

// The saver is suspended from open to close: with a one-second timeout and no
// input it stays off while the display is open, and comes on after close.
TEST_F(Depth24, ScreenSaverIsSuspendedWhileOpen) {
  int event = 0, error = 0;
  ASSERT_TRUE(XScreenSaverQueryExtension(x, &event, &error));
  XSetScreenSaver(x, 1, 0, DontPreferBlanking, AllowExposures);
  XScreenSaverInfo* info = XScreenSaverAllocInfo();
  auto state = [&] {
    XScreenSaverQueryInfo(x, DefaultRootWindow(x), info);
    return info->state;
  };

  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  XForceScreenSaver(x, ScreenSaverReset);
  XSync(x, False);  // the reset must reach the server now, not with the next query
  UpdateFor(1.6);
  EXPECT_EQ(state(), ScreenSaverOff);
  DisplayClose();
  XSync(x, False);
  const double end = Now() + 3;
  while (state() != ScreenSaverOn && Now() < end) Sleep(50);
  EXPECT_EQ(state(), ScreenSaverOn);

  XFree(info);
  XForceScreenSaver(x, ScreenSaverReset);
  XSetScreenSaver(x, -1, -1, DefaultBlanking, DefaultExposures);
  XSync(x, False);
}

// A screen that offers no 640 x 480 mode: fullscreen fails at the display
// modes, with the window and the DirectDraw object made.
TEST_F(Depth24, FullscreenWithoutTheModeFails) {
  ASSERT_NE(DisplayWidth(x, 0), 640);
  EXPECT_EQ(DisplayOpen("Mozeria", 640, 480, 0), 0);
  EXPECT_NE(DisplayStateView().directDraw, nullptr);
  EXPECT_NE(DisplayStateView().window, nullptr);
  EXPECT_EQ(DisplayStateView().primary, nullptr);
  EXPECT_EQ(DisplayUpdate(picture.data()), 1);  // inactive: pumps and sleeps
}

// A window far too large for its surface (SDL's byte count would wrap) shows
// nothing but keeps the program running, and the picture is back, exact, once
// the window is small again. The window manager is told the largest size,
// and the program's own resizes keep to it.
TEST_F(Depth24, HugeWindowShowsThePictureAgainOnceSmall) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  UpdateFor(0.2);
  const Window w = FindWindow("Mozeria");
  ASSERT_NE(w, (Window)None);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(x, w, &hints, &supplied));
  EXPECT_TRUE(hints.flags & PMaxSize);
  EXPECT_EQ(hints.max_width, 8192);
  EXPECT_EQ(hints.max_height, 8192);

  // Without a window manager nothing enforces the hints: another client gets
  // the size it asks for.
  auto clientIs = [&](int width, int height) {
    return [&, width, height] {
      RECT c{};
      GetClientRect(DisplayStateView().window, &c);
      return c.right == width && c.bottom == height;
    };
  };
  XResizeWindow(x, w, 30000, 30000);
  XSync(x, False);
  ASSERT_TRUE(UpdateUntil(clientIs(30000, 30000)));
  UpdateFor(0.3);
  XResizeWindow(x, w, 640, 480);
  XSync(x, False);
  ASSERT_TRUE(UpdateUntil(clientIs(640, 480)));
  UpdateFor(0.3);
  EXPECT_EQ(ShownPictureMismatches(), 0);

  SetWindowPos(DisplayStateView().window, nullptr, 0, 0, 9000, 500, SWP_NOZORDER);
  EXPECT_TRUE(UpdateUntil(clientIs(8192, 500)));
}

// Another client destroying the window (xdotool windowclose) is taken as the
// window being closed: the quit flag is set, the frames after it and close do
// not end the process with an X error, and the display opens again.
TEST_F(Depth24, WindowDestroyedByAnotherClientIsClosed) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  UpdateFor(0.2);
  const Window w = FindWindow("Mozeria");
  ASSERT_NE(w, (Window)None);
  XDestroyWindow(x, w);
  XSync(x, False);
  EXPECT_TRUE(UpdateUntil([] { return quitFlag == 1; }));
  UpdateFor(0.2);
  DisplayClose();

  quitFlag = 0;
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  UpdateFor(0.3);
  EXPECT_EQ(ShownPictureMismatches(), 0);
  EXPECT_EQ(quitFlag, 0);
}

// Errors that are not about a vanished window of ours keep their usual
// effect: Xlib's report and the end of the program.
TEST_F(Depth24, OtherXErrorsStillEndTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, with connections of its own
  EXPECT_EXIT(
      {
        if (DisplayOpen("Mozeria", 640, 480, 1) != 1) std::exit(3);
        DisplayUpdate(picture.data());
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(real::WindowSdl(DisplayStateView().window), &info)) std::exit(4);
        XMapWindow(info.info.x11.display, 0x7FFFFF);  // no window of anyone's
        XSync(info.info.x11.display, False);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "BadWindow");
}

// ---- Depth 16 ---------------------------------------------------------------
using Depth16 = X11Display;

// The screen is 5-6-5, so the 16-bit converter runs and truncates.
TEST_F(Depth16, PictureAppearsTruncatedTo565) {
  ASSERT_EQ(DefaultDepth(x, 0), 16);
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  EXPECT_EQ(DisplayStateView().converter, &Convert565);
  UpdateFor(0.3);
  const RECT c = ClientOnScreen();
  EXPECT_EQ(Mismatches(c.left, c.top, 640, 480,
                       [&](int px, int py) {
                         const Pixel32 p = Picture(px, py);
                         return (unsigned long)(((p >> 19) & 0x1F) << 11 | ((p >> 10) & 0x3F) << 5 |
                                                ((p >> 3) & 0x1F));
                       }),
            0);
}

// ---- Screens without a converter (depth 8 and 30) ----------------------------------
using OddDepth = X11Display;

// The open fails where the display reads the screen's format, with the window
// and the surfaces made, and says which format it is.
TEST_F(OddDepth, OpenFailsNamingTheScreensFormat) {
  const int depth = DefaultDepth(x, 0);
  ASSERT_TRUE(depth == 8 || depth == 30) << depth;
  EXPECT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 0);
  EXPECT_STREQ(DisplayFailure(),
               depth == 8 ? "the screen's pixel format (8 bits per pixel, palette) is not "
                            "supported; use a 16-, 24- or 32-bit screen"
                          : "the screen's pixel format (30 bits per pixel, RGB 10-10-10) is not "
                            "supported; use a 16-, 24- or 32-bit screen");
  EXPECT_NE(DisplayStateView().window, nullptr);
  EXPECT_NE(DisplayStateView().primary, nullptr);
  EXPECT_NE(DisplayStateView().offscreen, nullptr);
  EXPECT_EQ(DisplayStateView().converter, nullptr);
  EXPECT_EQ(DisplayUpdate(picture.data()), 0);
}

// ---- A screen of exactly the picture's size ------------------------------------
using Fullscreen = X11Display;

TEST_F(Fullscreen, TakesTheScreenAndDrawsOnceActive) {
  ASSERT_EQ(DisplayWidth(x, 0), 640);
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 0), 1);
  ASSERT_TRUE(UpdateUntil([] { return DisplayStateView().appActive != 0; }));
  UpdateFor(0.3);
  EXPECT_EQ(Mismatches(0, 0, 640, 480,
                       [&](int px, int py) { return (unsigned long)(Picture(px, py) & 0xFFFFFF); }),
            0);
}

// ---- Under a window manager (openbox) ---------------------------------------------
using WindowManager = X11Display;

// The frame the window manager really adds: AdjustWindowRect knows it before
// the window exists, the client area is exactly the picture's size, and the
// whole window, frame included, is centred.
TEST_F(WindowManager, FrameGoesAroundAnExactCentredClientArea) {
  RECT outer{0, 0, 640, 480};
  ASSERT_TRUE(AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE));
  EXPECT_GT(-outer.top, 0);  // a title bar
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const Window w = FindWindow("Mozeria");
  ASSERT_NE(w, (Window)None);
  ASSERT_TRUE(UpdateUntil([&] {  // the window manager has framed and placed it
    int cx = 0, cy = 0;
    Window child;
    XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &cx, &cy, &child);
    return cx == ClientOnScreen().left && cy == ClientOnScreen().top && cy > 0;
  }));
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(x, w, XInternAtom(x, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                               XA_CARDINAL, &type, &format, &count, &left, &data),
            Success);
  ASSERT_EQ(count, 4u);
  const long* extents = reinterpret_cast<const long*>(data);  // left, right, top, bottom
  EXPECT_EQ(-outer.left, extents[0]);
  EXPECT_EQ(outer.right - 640, extents[1]);
  EXPECT_EQ(-outer.top, extents[2]);
  EXPECT_EQ(outer.bottom - 480, extents[3]);
  XFree(data);

  const int outerWidth = outer.right - outer.left, outerHeight = outer.bottom - outer.top;
  const RECT c = ClientOnScreen();
  EXPECT_EQ(c.right - c.left, 640);
  EXPECT_EQ(c.bottom - c.top, 480);
  EXPECT_EQ(c.left + outer.left, (DisplayWidth(x, 0) - outerWidth) >> 1);
  EXPECT_EQ(c.top + outer.top, (DisplayHeight(x, 0) - outerHeight) >> 1);
  UpdateFor(0.3);
  EXPECT_EQ(Mismatches(c.left, c.top, 640, 480,
                       [&](int px, int py) { return (unsigned long)(Picture(px, py) & 0xFFFFFF); }),
            0);

  // Wherever the window went, "Zoom 1 x 1" brings back the opening size, centred.
  SetWindowPos(DisplayStateView().window, nullptr, 30, 40, 400, 300, SWP_NOZORDER);
  ASSERT_TRUE(UpdateUntil([&] { return ClientOnScreen().right - ClientOnScreen().left != 640; }));
  DisplayWindowProc(DisplayStateView().window, WM_SYSCOMMAND, 0x401, 0);
  ASSERT_TRUE(UpdateUntil([&] { return ClientOnScreen().left == c.left && ClientOnScreen().top == c.top; }));
  EXPECT_EQ(ClientOnScreen().right, c.right);
  EXPECT_EQ(ClientOnScreen().bottom, c.bottom);
}

// The window manager's own close (what its close button does, asked for
// through _NET_CLOSE_WINDOW) reaches the window as WM_CLOSE: the quit flag is
// set, and the window stays.
TEST_F(WindowManager, ClosingFromTheFrameSetsTheQuitFlag) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const Window w = FindWindow("Mozeria");
  ASSERT_NE(w, (Window)None);
  ASSERT_TRUE(UpdateUntil([&] {  // managed: the window manager has put its frame round it
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XQueryTree(x, w, &root, &parent, &children, &count);
    if (children) XFree(children);
    return parent != root;
  }));
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(x, "_NET_CLOSE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = CurrentTime;
  e.xclient.data.l[1] = 2;  // from a pager or the like
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(x);
  EXPECT_TRUE(UpdateUntil([] { return quitFlag == 1; }));
  EXPECT_EQ(FindWindow("Mozeria"), w);
}

// ---- The desktop's full screen, with a window manager and without ----------------
// Under a 1920 x 1080 screen, so that the picture is stretched by a factor
// that is not whole (2.25): the picture is compared block by block, each of
// its 16 x 16 blocks one colour, whatever pixel a scaler rounds to at their
// edges.
class DesktopFullScreen : public X11Display {
 protected:
  void SetUp() override {
    X11Display::SetUp();
    for (int py = 0; py < 480; ++py)
      for (int px = 0; px < 640; ++px) picture[(size_t)py * 640 + px] = BlockColour(px / 16, py / 16);
  }
  static Pixel32 BlockColour(int bx, int by) {
    return 0xFF000000u | (uint32_t)((bx * 6 + 13) & 0xFF) << 16 | (uint32_t)((by * 8 + 29) & 0xFF) << 8 |
           (uint32_t)((bx * by + 77) & 0xFF);
  }

  enum Way { kF11, kDoubleClick, kEntry };
  void Toggle(Way way) {
    const RECT c = ClientOnScreen();
    const std::string middle = std::to_string((c.left + c.right) / 2) + " " + std::to_string((c.top + c.bottom) / 2);
    RECT menu{};
    switch (way) {
      case kF11:
        Xdotool("mousemove " + middle + " key F11");
        break;
      case kDoubleClick:
        Xdotool("mousemove " + middle + " click --repeat 2 --delay 60 1");
        break;
      case kEntry:
        ASSERT_TRUE(OpenMenuByClick(&menu));
        ClickEntry(menu, 4);
        break;
    }
  }

  bool Placed(const RECT& r) {
    const RECT c = ClientOnScreen();
    return c.left == r.left && c.top == r.top && c.right == r.right && c.bottom == r.bottom;
  }

  // What the X server has: the window's place, and its _NET_WM_STATE.
  RECT ServerRect(Window w) {
    int cx = 0, cy = 0;
    Window child;
    XWindowAttributes a{};
    XTranslateCoordinates(x, w, DefaultRootWindow(x), 0, 0, &cx, &cy, &child);
    XGetWindowAttributes(x, w, &a);
    return RECT{cx, cy, cx + a.width, cy + a.height};
  }
  bool StateFullScreen(Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(x, w, XInternAtom(x, "_NET_WM_STATE", False), 0, 16, False, XA_ATOM, &type, &format,
                           &count, &left, &data) == Success && data) {
      const Atom full = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
      for (unsigned long i = 0; i < count; ++i) found |= reinterpret_cast<const Atom*>(data)[i] == full;
    }
    if (data) XFree(data);
    return found;
  }

  // The picture at 4 : 3 in `p`, black everywhere else on the screen.
  void ExpectPictureIn(const RECT& p) {
    const int width = DisplayWidth(x, 0), height = DisplayHeight(x, 0);
    const std::vector<unsigned long> got = Grab(0, 0, width, height);
    ASSERT_EQ(got.size(), (size_t)width * height);
    auto at = [&](int px, int py) { return got[(size_t)py * width + px]; };
    const int pw = p.right - p.left, ph = p.bottom - p.top;
    int wrongBars = 0, wrongBlocks = 0, wrongEdges = 0;
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px)
        if (px < p.left || px >= p.right || py < p.top || py >= p.bottom) wrongBars += at(px, py) != 0;
    for (int by = 0; by < 30; ++by)
      for (int bx = 0; bx < 40; ++bx) {
        // The block's pixels on the screen, one pixel in from each edge.
        const int x0 = p.left + (bx * 16 * pw + 639) / 640 + 1, x1 = p.left + (bx + 1) * 16 * pw / 640 - 1;
        const int y0 = p.top + (by * 16 * ph + 479) / 480 + 1, y1 = p.top + (by + 1) * 16 * ph / 480 - 1;
        const unsigned long want = BlockColour(bx, by) & 0xFFFFFF;
        for (int py = y0; py < y1; ++py)
          for (int px = x0; px < x1; ++px) wrongBlocks += at(px, py) != want;
      }
    // The picture, no block of it black, reaches every edge of its rectangle.
    for (int py = p.top; py < p.bottom; ++py) wrongEdges += (at(p.left, py) == 0) + (at(p.right - 1, py) == 0);
    for (int px = p.left; px < p.right; ++px) wrongEdges += (at(px, p.top) == 0) + (at(px, p.bottom - 1) == 0);
    EXPECT_EQ(wrongBars, 0);
    EXPECT_EQ(wrongBlocks, 0);
    EXPECT_EQ(wrongEdges, 0);
  }
};

// F11, a double click and the menu's entry each enter the desktop's full
// screen and leave it: the window over the whole screen (the window
// manager's full screen where there is one), the picture at 4 : 3 in the
// middle with black beside it; and leaving gives back the window's place
// and size.
TEST_F(DesktopFullScreen, EachWayEntersAndLeaves) {
  const int width = DisplayWidth(x, 0), height = DisplayHeight(x, 0);
  ASSERT_EQ(width, 1920);
  ASSERT_EQ(height, 1080);
  const bool windowManager = std::getenv("MOZERIA_TEST_WINDOW_MANAGER") != nullptr;
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const Window w = FindWindow("Mozeria");
  ASSERT_NE(w, (Window)None);
  UpdateFor(0.5);
  // The keyboard's focus: openbox gives it at a click; without a window
  // manager it follows the pointer.
  const RECT start = ClientOnScreen();
  Xdotool("mousemove " + std::to_string(start.left + 40) + " " + std::to_string(start.top + 40) + " click 1");
  UpdateFor(0.7);  // not taken with the next click as a double click
  const char* names[] = {"F11", "double click", "menu entry"};
  for (Way way : {kF11, kDoubleClick, kEntry}) {
    SCOPED_TRACE(names[way]);
    const RECT before = ClientOnScreen();
    Toggle(way);
    ASSERT_TRUE(UpdateUntil([&] { return Placed(RECT{0, 0, width, height}); }));
    UpdateFor(0.4);
    const RECT server = ServerRect(w);
    EXPECT_EQ(server.left, 0);
    EXPECT_EQ(server.top, 0);
    EXPECT_EQ(server.right, width);
    EXPECT_EQ(server.bottom, height);
    EXPECT_EQ(StateFullScreen(w), windowManager);
    ExpectPictureIn(RECT{240, 0, 1680, 1080});
    if (HasFailure()) return;

    UpdateFor(0.7);  // two double clicks are not one quadruple click
    Toggle(way);
    ASSERT_TRUE(UpdateUntil([&] { return Placed(before); }))
        << ClientOnScreen().left << "," << ClientOnScreen().top << " instead of " << before.left << "," << before.top;
    UpdateFor(0.4);
    EXPECT_FALSE(StateFullScreen(w));
    const RECT back = ServerRect(w);
    EXPECT_EQ(back.left, before.left);
    EXPECT_EQ(back.top, before.top);
    EXPECT_EQ(back.right - back.left, 640);
    EXPECT_EQ(back.bottom - back.top, 480);
    EXPECT_EQ(Mismatches(back.left, back.top, 640, 480,
                         [&](int px, int py) { return (unsigned long)(BlockColour(px / 16, py / 16) & 0xFFFFFF); }),
              0);
    UpdateFor(0.7);
  }
}

// ---- No X display at all ----------------------------------------------------------
TEST(NoDisplay, OpenFailsBeforeAnyWindowAndUpdateTouchesNothing) {
  ASSERT_EQ(std::getenv("DISPLAY"), nullptr);
  std::vector<Pixel32> picture(640 * 480);
  EXPECT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 0);
  EXPECT_STREQ(DisplayFailure(), "no X display (DISPLAY is not set)");
  EXPECT_NE(DisplayStateView().ddrawLibrary, nullptr);
  EXPECT_EQ(DisplayStateView().directDraw, nullptr);
  EXPECT_EQ(DisplayStateView().window, nullptr);
  EXPECT_EQ(DisplayUpdate(picture.data()), 0);
  DisplayClose();
  EXPECT_EQ(DisplayStateView().ddrawLibrary, nullptr);
}

// DISPLAY names a display that no server answers on.
TEST(DeadDisplay, OpenSaysWhichDisplayCannotBeReached) {
  int number = 6000;
  struct stat info;
  while (stat(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), &info) == 0 ||
         stat(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), &info) == 0)
    ++number;
  const std::string name = ":" + std::to_string(number);
  setenv("DISPLAY", name.c_str(), 1);
  EXPECT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 0);
  EXPECT_EQ(DisplayFailure(), "cannot connect to the X display " + name);
  EXPECT_EQ(DisplayStateView().directDraw, nullptr);
  DisplayClose();
}

}  // namespace
