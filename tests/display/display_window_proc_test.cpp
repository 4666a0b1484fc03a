// The window procedure's two tables and the zoom commands, on the simulated
// platform: a 1920 x 1080 screen and a frame of 8, 31, 8, 8, so the window
// opens at 656 x 519 outer size.
#include <cstring>

#include "display_sim_fixture.h"

namespace {

using WindowProcTest = DisplaySim;

constexpr int kOuterWidth = 656, kOuterHeight = 519;
constexpr int kOpenX = 632, kOpenY = 280;

struct ProcCase {
  UINT message;
  WPARAM wParam;
  LRESULT result;
  bool defaultHandling;
  int quit;
  int x, y, width, height;  // the window afterwards
};

TEST_F(WindowProcTest, WindowedTable) {
  const ProcCase cases[] = {
      {WM_PAINT, 0, 0, true, 0, kOpenX, kOpenY, kOuterWidth, kOuterHeight},
      {WM_CLOSE, 0, 0, false, 1, kOpenX, kOpenY, kOuterWidth, kOuterHeight},
      {WM_KEYDOWN, VK_ESCAPE, 0, false, 0, kOpenX, kOpenY, kOuterWidth, kOuterHeight},
      {WM_SYSCOMMAND, 0x401, 0, false, 0, 632, 280, 656, 519},
      {WM_SYSCOMMAND, 0x402, 0, false, 0, 304, 21, 1312, 1038},
      {WM_SYSCOMMAND, 0x404, 0, false, 0, -352, -498, 2624, 2076},
      {WM_SYSCOMMAND, 0x403, 0, false, 0, -24, -239, 1968, 1557},  // -477 halves to -239
      {WM_SYSCOMMAND, 0x400, 0, false, 0, 960, 540, 0, 0},
      {WM_SYSCOMMAND, 0x408, 0, false, 0, 960, 540, 0, 0},
      {WM_SYSCOMMAND, 0x40F, 0, false, 0, -1336, -1277, 4592, 3633},
      {WM_SYSCOMMAND, 0x410, 0, true, 0, kOpenX, kOpenY, kOuterWidth, kOuterHeight},
      {WM_SYSCOMMAND, SC_CLOSE, 0, true, 1, kOpenX, kOpenY, kOuterWidth, kOuterHeight},
      {WM_ACTIVATEAPP, 1, 0, true, 0, kOpenX, kOpenY, kOuterWidth, kOuterHeight},
      {WM_SETCURSOR, 0, TRUE, true, 0, kOpenX, kOpenY, kOuterWidth, kOuterHeight},
  };
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  for (const ProcCase& c : cases) {
    SCOPED_TRACE("message " + std::to_string(c.message) + " wParam " + std::to_string(c.wParam));
    SetWindowPos(window, nullptr, kOpenX, kOpenY, kOuterWidth, kOuterHeight, SWP_NOZORDER);
    quitFlag = 0;
    const int from = sim::CallCount();
    EXPECT_EQ(DisplayWindowProc(window, c.message, c.wParam, 0), c.result);
    EXPECT_EQ(CountFrom(from, "DefWindowProcA") > 0, c.defaultHandling) << DescribeCalls(from);
    EXPECT_EQ(CountFrom(from, "Blt"), c.message == WM_PAINT ? 1 : 0);
    EXPECT_EQ(quitFlag, c.quit);
    const sim::WindowView w = sim::ViewWindow(window);
    EXPECT_TRUE(w.exists);  // a close request never destroys it
    EXPECT_EQ(w.x, c.x);
    EXPECT_EQ(w.y, c.y);
    EXPECT_EQ(w.width, c.width);
    EXPECT_EQ(w.height, c.height);
    EXPECT_EQ(State().appActive, 0);
  }
}

TEST_F(WindowProcTest, FullscreenTable) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LRESULT result;
    bool defaultHandling;
    int appActive;
    bool cursorSet;  // SetCursor(NULL)
  };
  const Case cases[] = {
      {WM_CLOSE, 0, 0, false, 0, false},      {WM_ACTIVATEAPP, 1, 0, false, 1, false},
      {WM_KEYDOWN, VK_ESCAPE, 0, false, 1, false}, {WM_ACTIVATEAPP, 0, 0, false, 0, false},
      {WM_SETCURSOR, 0, 0, false, 0, true},   {WM_PAINT, 0, 0, true, 0, false},
      {WM_SYSCOMMAND, 0x402, 0, true, 0, false}, {WM_ACTIVATEAPP, 7, 0, false, 7, false},
  };
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 0), 1);
  const HWND window = State().window;
  SetCursor(sim::ArrowCursor());
  for (const Case& c : cases) {
    SCOPED_TRACE("message " + std::to_string(c.message) + " wParam " + std::to_string(c.wParam));
    const int from = sim::CallCount();
    EXPECT_EQ(DisplayWindowProc(window, c.message, c.wParam, 0), c.result);
    EXPECT_EQ(CountFrom(from, "DefWindowProcA") > 0, c.defaultHandling);
    EXPECT_EQ(State().appActive, c.appActive);
    EXPECT_EQ(CountFrom(from, "SetCursor"), c.cursorSet ? 1 : 0);
    if (c.cursorSet) {
      EXPECT_EQ(sim::CurrentCursor(), nullptr);
    }
    EXPECT_EQ(CountFrom(from, "SetWindowPos") + CountFrom(from, "Blt"), 0);
    EXPECT_EQ(quitFlag, 0);
    EXPECT_TRUE(sim::ViewWindow(window).exists);
  }
}

// Zoom multiplies the outer size from open, whatever the user made of the
// window; the present step fills whatever client area results.
TEST_F(WindowProcTest, ZoomStartsFromTheOpeningSizeAndThePictureFillsTheClientArea) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  SetWindowPos(window, nullptr, 10, 20, 300, 200, SWP_NOZORDER);  // dragged by the user
  ASSERT_TRUE(sim::ChooseMenuEntry(window, "Zoom 2 x 2"));
  ASSERT_EQ(DisplayUpdate(picture.data()), 1);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 656 + 640);  // (f - 1) x outer + picture
  EXPECT_EQ(client.bottom, 519 + 480);
  const sim::BlitView blit = sim::LastBlit();
  EXPECT_EQ(blit.dest.left, 304 + 8);
  EXPECT_EQ(blit.dest.top, 21 + 31);
  EXPECT_EQ(blit.dest.right, 304 + 8 + 1296);
  EXPECT_EQ(blit.dest.bottom, 21 + 31 + 999);

  ASSERT_TRUE(sim::ChooseMenuEntry(window, "Zoom 1 x 1"));
  ASSERT_EQ(DisplayUpdate(picture.data()), 1);
  // Every placement, from creation on: open, the drag, 2 x, 1 x.
  const int expected[][4] = {{kOpenX, kOpenY, kOuterWidth, kOuterHeight},
                             {10, 20, 300, 200},
                             {304, 21, 1312, 1038},
                             {kOpenX, kOpenY, kOuterWidth, kOuterHeight}};
  ASSERT_EQ(sim::PlacementCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const sim::Placement p = sim::PlacementAt(i);
    EXPECT_EQ(p.window, window);
    EXPECT_EQ(p.x, expected[i][0]);
    EXPECT_EQ(p.y, expected[i][1]);
    EXPECT_EQ(p.width, expected[i][2]);
    EXPECT_EQ(p.height, expected[i][3]);
  }
}

// A window larger than the screen overhangs every edge; the clipper keeps the
// blit on the visible part.
TEST_F(WindowProcTest, ZoomOverhangingTheScreenIsClippedToIt) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  ASSERT_TRUE(sim::ChooseMenuEntry(State().window, "Zoom 4 x 4"));
  ASSERT_EQ(DisplayUpdate(picture.data()), 1);
  const sim::BlitView blit = sim::LastBlit();
  EXPECT_EQ(blit.dest.left, -352 + 8);
  EXPECT_EQ(blit.dest.top, -498 + 31);
  EXPECT_EQ(blit.dest.right, -352 + 2624 - 8);
  EXPECT_EQ(blit.dest.bottom, -498 + 2076 - 8);
  EXPECT_EQ(blit.drawn.left, 0);
  EXPECT_EQ(blit.drawn.top, 0);
  EXPECT_EQ(blit.drawn.right, 1920);
  EXPECT_EQ(blit.drawn.bottom, 1080);
}

// The user resizing or moving the window by the platform's own means: the
// picture is stretched onto the client area it has now, a new size repaints
// at once, a move alone does not, and "Zoom 1 x 1" still brings back the
// opening place and size.
TEST_F(WindowProcTest, WindowPlacedByTheUserGetsThePictureStretchedOntoIt) {
  struct Drag {
    int x, y, width, height;  // the client area, as the platform reports it
    bool repaint;
  };
  const Drag drags[] = {{100, 50, 1280, 960, true}, {10, 20, 1280, 960, false}, {0, 0, 320, 240, true}};
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  ASSERT_EQ(DisplayUpdate(picture.data()), 1);  // takes the opening paint
  const sim::PixelFormat format = sim::ViewScreen().format;
  for (const Drag& d : drags) {
    SCOPED_TRACE(std::to_string(d.width) + "x" + std::to_string(d.height) + " at " + std::to_string(d.x) +
                 "," + std::to_string(d.y));
    sim::DragWindow(window, d.x, d.y, d.width, d.height);
    EXPECT_EQ(sim::ViewWindow(window).invalid, d.repaint);
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, d.width);
    EXPECT_EQ(client.bottom, d.height);
    EXPECT_EQ(ClientOrigin().x, d.x);
    EXPECT_EQ(ClientOrigin().y, d.y);

    const int from = sim::CallCount();
    ASSERT_EQ(DisplayUpdate(picture.data()), 1);
    EXPECT_EQ(CountFrom(from, "Blt"), d.repaint ? 2 : 1);  // the paint's, then the frame's
    const sim::BlitView blit = sim::LastBlit();
    EXPECT_EQ(blit.dest.left, d.x);
    EXPECT_EQ(blit.dest.top, d.y);
    EXPECT_EQ(blit.dest.right, d.x + d.width);
    EXPECT_EQ(blit.dest.bottom, d.y + d.height);
    // Every screen pixel of the client area holds its nearest picture pixel.
    const sim::ScreenView screen = sim::ViewScreen();
    int wrong = 0;
    for (int y = 0; y < d.height; ++y)
      for (int x = 0; x < d.width; ++x) {
        uint8_t want[4];
        EncodePixel(format, true, picture[(size_t)(y * 480 / d.height) * 640 + x * 640 / d.width], want);
        wrong += std::memcmp(screen.pixels + (size_t)(d.y + y) * screen.pitch + (size_t)(d.x + x) * 4, want, 4) != 0;
      }
    EXPECT_EQ(wrong, 0);
  }

  ASSERT_TRUE(sim::ChooseMenuEntry(window, "Zoom 1 x 1"));
  ASSERT_EQ(DisplayUpdate(picture.data()), 1);
  const sim::WindowView w = sim::ViewWindow(window);
  EXPECT_EQ(w.x, kOpenX);
  EXPECT_EQ(w.y, kOpenY);
  EXPECT_EQ(w.width, kOuterWidth);
  EXPECT_EQ(w.height, kOuterHeight);
}

// "Save picture" before any frame has been shown has nothing to save: it says
// so and is handled (no default handling, the window unchanged). The
// separator before it cannot be chosen.
TEST_F(WindowProcTest, SaveBeforeTheFirstFrameHasNothingToSave) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  EXPECT_FALSE(sim::ChooseMenuEntry(window, ""));
  const int from = sim::CallCount();
  testing::internal::CaptureStderr();
  EXPECT_EQ(DisplayWindowProc(window, WM_SYSCOMMAND, 0x420, 0), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Mozeria: there is no picture to save yet\n");
  EXPECT_EQ(CountFrom(from, "DefWindowProcA") + CountFrom(from, "SetWindowPos"), 0);
  EXPECT_EQ(quitFlag, 0);
}

TEST_F(WindowProcTest, EachCloseRequestSetsTheQuitFlagAndKeepsTheWindow) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  for (int i = 0; i < 2; ++i) {
    quitFlag = 0;
    sim::PostMessage(State().window, WM_CLOSE);
    EXPECT_EQ(DisplayUpdate(picture.data()), 1);
    EXPECT_EQ(quitFlag, 1);
    EXPECT_TRUE(sim::ViewWindow(State().window).exists);
  }
  quitFlag = 0;
  ASSERT_TRUE(sim::ChooseMenuEntry(State().window, "Close"));  // the platform's own entry
  DisplayUpdate(picture.data());
  EXPECT_EQ(quitFlag, 1);
}

// A paint that comes while the surfaces are missing gets the default handling
// only: no blit reads an offscreen surface that was never made.
TEST_F(WindowProcTest, PaintWithoutBothSurfacesOnlyValidates) {
  for (const char* fail : {"CreateSurface:primary", "CreateSurface:offscreen"}) {
    SCOPED_TRACE(fail);
    sim::Reset();
    sim::Fail(fail);
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 0);
    const int from = sim::CallCount();
    EXPECT_EQ(DisplayWindowProc(State().window, WM_PAINT, 0, 0), 0);
    ExpectCalls(from, {{"DefWindowProcA", WM_PAINT}});
    EXPECT_FALSE(sim::ViewWindow(State().window).invalid);
    DisplayClose();
  }
}

}  // namespace
