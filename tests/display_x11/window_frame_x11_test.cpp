// The window manager's frame as AdjustWindowRect learns it, under a private
// virtual X server with a stand-in window manager of the test's own that
// drops the first frame-extents request, as openbox does while it starts
// (it claims the screen a while before it answers them). The frame is asked
// for again until the answer comes, not taken as none.
// gtest first: Xlib's macros (None, Bool) would otherwise rewrite its names.
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32.h"

namespace {

constexpr int kDropped = 1;  // requests left unanswered
constexpr long kExtents[4] = {2, 3, 22, 4};  // left, right, top, bottom

// The stand-in window manager, in a child process on a connection of its
// own: claims the screen, says so on `ready`, drops the first kDropped
// requests and answers every later one. Never returns.
[[noreturn]] void RunWindowManager(int ready) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) _exit(2);
  const Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureRedirectMask | SubstructureNotifyMask);
  const Window check = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
  XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&check), 1);
  XSync(d, False);
  const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  if (write(ready, "r", 1) != 1) _exit(3);
  for (int seen = 0;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ClientMessage || e.xclient.message_type != request || ++seen <= kDropped) continue;
    XChangeProperty(d, e.xclient.window, extents, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kExtents), 4);
    XFlush(d);
  }
}

TEST(StartingWindowManager, FrameIsAskedForAgainUntilTheAnswerComes) {
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t wm = fork();
  ASSERT_GE(wm, 0);
  if (wm == 0) RunWindowManager(pipeFds[1]);
  char byte = 0;
  ASSERT_EQ(read(pipeFds[0], &byte, 1), 1) << "the stand-in window manager did not start";

  RECT outer{0, 0, 640, 480};
  ASSERT_TRUE(AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE));
  EXPECT_EQ(outer.left, -kExtents[0]);
  EXPECT_EQ(outer.right, 640 + kExtents[1]);
  EXPECT_EQ(outer.top, -kExtents[2]);
  EXPECT_EQ(outer.bottom, 480 + kExtents[3]);

  kill(wm, SIGKILL);
  waitpid(wm, nullptr, 0);
}

}  // namespace
