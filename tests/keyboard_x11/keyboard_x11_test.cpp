// The real GetAsyncKeyState under Xvfb: Escape sent through the X server
// while a window of this test has the keyboard focus.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "real/real_internal.h"
#include "platform/win32.h"

namespace {

bool queriedBefore = false;  // the platform opens its connection on the first query

uint16_t Query() {
  queriedBefore = true;
  return (uint16_t)GetAsyncKeyState(VK_ESCAPE);
}

// A window of the test's own, mapped and given the keyboard focus, so keys
// go to a window other than anything of the platform's.
struct FocusWindow {
  Display* display = nullptr;
  Window window = 0;
};

FocusWindow OpenFocusWindow() {
  FocusWindow f;
  f.display = XOpenDisplay(nullptr);
  if (!f.display) return f;
  f.window = XCreateSimpleWindow(f.display, DefaultRootWindow(f.display), 0, 0, 200, 200, 0, 0, 0);
  XSelectInput(f.display, f.window, StructureNotifyMask | KeyPressMask);
  XMapWindow(f.display, f.window);
  XEvent event;
  do XNextEvent(f.display, &event);
  while (event.type != MapNotify);
  XSetInputFocus(f.display, f.window, RevertToParent, CurrentTime);
  XSync(f.display, False);
  return f;
}

Window FocusOf(Display* display) {
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

// Runs xdotool, then makes a round trip so the server has handled its input.
void Xdotool(Display* display, const std::string& args) {
  ASSERT_EQ(std::system(("xdotool " + args).c_str()), 0) << args;
  XSync(display, False);
}

TEST(RawKeys, TapAndHoldSeenWhileAnotherWindowHasFocus) {
  FocusWindow f = OpenFocusWindow();
  ASSERT_NE(f.display, nullptr) << "no X display";
  EXPECT_EQ(Query(), 0);  // opens the platform's connection
  ASSERT_EQ(FocusOf(f.display), f.window);

  // Press and release both land between two queries; repeated, since the
  // server delivers asynchronously.
  constexpr int kTaps = 25;
  for (int i = 0; i < kTaps; ++i) {
    SCOPED_TRACE(i);
    Xdotool(f.display, "key Escape");
    EXPECT_EQ(Query(), 0x0001);
    EXPECT_EQ(Query(), 0);
  }

  Xdotool(f.display, "keydown Escape");
  EXPECT_EQ(Query(), 0x8001);
  EXPECT_EQ(Query(), 0x8000);
  Xdotool(f.display, "keyup Escape");
  EXPECT_EQ(Query(), 0);
  EXPECT_EQ(FocusOf(f.display), f.window);

  // Other keys are not tracked.
  Xdotool(f.display, "key a");
  EXPECT_EQ((uint16_t)GetAsyncKeyState(0x41), 0);
  EXPECT_EQ(Query(), 0);
  XCloseDisplay(f.display);
}

// A key held when the watch opens (Escape still down from the camera dialog)
// does not count, however long it is held and whatever repeats it makes,
// until it is released and pressed again.
TEST(HeldAtStart, KeyHeldWhenTheWatchOpensCountsOnlyWhenPressedAgain) {
  if (queriedBefore) GTEST_SKIP() << "needs the process's first query";
  FocusWindow f = OpenFocusWindow();
  ASSERT_NE(f.display, nullptr) << "no X display";
  Xdotool(f.display, "keydown Escape");
  EXPECT_EQ(Query(), 0);  // opens the watch with the key down
  usleep(1000 * 1000);    // past the server's auto-repeat delay
  EXPECT_EQ(Query(), 0);
  Xdotool(f.display, "keyup Escape");
  EXPECT_EQ(Query(), 0);
  Xdotool(f.display, "keydown Escape");
  EXPECT_EQ(Query(), 0x8001);
  Xdotool(f.display, "keyup Escape");
  EXPECT_EQ(Query(), 0);
  XCloseDisplay(f.display);
}

// Started ahead of the first query, as ShowWindow does when the window is
// shown: a tap before that query is not lost, and one made before the
// watch opened does not count.
TEST(OpenedEarly, TapBeforeTheFirstQueryIsSeen) {
  if (queriedBefore) GTEST_SKIP() << "needs the process's first query";
  FocusWindow f = OpenFocusWindow();
  ASSERT_NE(f.display, nullptr) << "no X display";
  Xdotool(f.display, "key Escape");
  device::KeyboardWatchStart();
  Xdotool(f.display, "key Escape");
  EXPECT_EQ(Query(), 0x0001);
  EXPECT_EQ(Query(), 0);
  XCloseDisplay(f.display);
}

TEST(NoDisplay, AnswersZeroAndDoesNotRetry) {
  if (queriedBefore) GTEST_SKIP() << "needs the process's first query";
  const char* display = std::getenv("DISPLAY");
  std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Query(), 0);
  if (saved.empty()) return;

  // A display that appears later is not opened: the first answer stands.
  setenv("DISPLAY", saved.c_str(), 1);
  FocusWindow f = OpenFocusWindow();
  ASSERT_NE(f.display, nullptr);
  Xdotool(f.display, "keydown Escape");
  EXPECT_EQ(Query(), 0);
  Xdotool(f.display, "keyup Escape");
  XCloseDisplay(f.display);
}

}  // namespace
