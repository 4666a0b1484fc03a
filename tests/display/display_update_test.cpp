// Frames on the simulated platform: what one update calls, the picture in
// every screen format, lost surfaces, the fullscreen wait for activation,
// ignored failures, and no allocation per frame.
#include <atomic>
#include <cstdlib>
#include <new>

#include "display_sim_fixture.h"

// Every allocation in this test program is counted, so a frame can be shown
// to make none. (GCC takes the malloc/free pair below for a mismatch.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> allocations{0};
void* operator new(size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using UpdateTest = DisplaySim;

TEST_F(UpdateTest, WindowedFrameLocksConvertsAndStretchesOnce) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  sim::ClearRecord();
  ASSERT_EQ(DisplayUpdate(picture.data()), 1);
  // The window was shown, so a paint comes first and is presented from the
  // offscreen surface as it is; then the frame itself.
  ExpectCalls(0, {{"PeekMessageA", WM_PAINT},
                  {"TranslateMessage", WM_PAINT},
                  {"DispatchMessageA", WM_PAINT},
                  {"GetClientRect"},
                  {"ClientToScreen"},
                  {"Blt", sim::kPrimary},
                  {"DefWindowProcA", WM_PAINT},
                  {"PeekMessageA", 0},
                  {"Restore", sim::kPrimary},
                  {"Restore", sim::kOffscreen},
                  {"Lock", sim::kOffscreen},
                  {"Unlock", sim::kOffscreen},
                  {"GetClientRect"},
                  {"ClientToScreen"},
                  {"Blt", sim::kPrimary},
                  {"Sleep", 0}});
  const sim::BlitView blit = sim::LastBlit();
  const POINT origin = ClientOrigin();
  EXPECT_EQ(blit.dest.left, origin.x);
  EXPECT_EQ(blit.dest.top, origin.y);
  EXPECT_EQ(blit.dest.right - blit.dest.left, 640);
  EXPECT_EQ(blit.dest.bottom - blit.dest.top, 480);
  EXPECT_EQ(blit.source.left + blit.source.top, 0);
  EXPECT_EQ(blit.source.right, 640);
  EXPECT_EQ(blit.source.bottom, 480);
}

// Only the display window's messages are taken; the thread's own and another
// window's stay queued.
TEST_F(UpdateTest, PumpTakesOnlyTheDisplayWindowsMessages) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  WNDCLASSA other{};
  other.lpfnWndProc = DefWindowProcA;
  other.lpszClassName = "Other";
  RegisterClassA(&other);
  HWND otherWindow = CreateWindowExA(0, "Other", "Other", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                     nullptr, nullptr, nullptr, nullptr);
  sim::PostMessage(nullptr, 0x8000);
  sim::PostMessage(otherWindow, WM_KEYDOWN, VK_ESCAPE);
  sim::PostMessage(State().window, WM_KEYDOWN, VK_ESCAPE);
  sim::PostMessage(State().window, WM_CLOSE);
  EXPECT_EQ(DisplayUpdate(picture.data()), 1);
  EXPECT_EQ(sim::QueueLength(), 2);
  EXPECT_EQ(quitFlag, 1);
}

// Row r of the picture lands on row r of the screen, converted for the
// screen's format, with a row pitch wider than a row.
TEST_F(UpdateTest, EveryScreenFormatShowsThePictureWindowed) {
  for (const ScreenFormatCase& c : EightScreenFormats()) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    sim::SetPitchPadding(52);
    sim::SetScreen(1280, 1024, c.format);
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
    EXPECT_EQ(State().converter, c.converter);
    const sim::SurfaceView offscreen = sim::ViewSurface(State().offscreen);
    EXPECT_GT(offscreen.pitch, 640 * offscreen.bytesPerPixel);
    ASSERT_EQ(DisplayUpdate(picture.data()), 1);
    const POINT origin = ClientOrigin();
    EXPECT_EQ(ScreenMismatches(c.format, c.keepsFourthByte, picture, 640, 480, origin.x, origin.y), 0);
    DisplayClose();
  }
}

TEST_F(UpdateTest, EveryScreenFormatShowsThePictureFullscreen) {
  for (const ScreenFormatCase& c : EightScreenFormats()) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    const sim::DisplayMode mode[] = {{640, 480, c.format}};
    sim::SetDisplayModes(mode, 1);
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 0), 1);
    EXPECT_EQ(State().converter, c.converter);
    sim::PostMessage(State().window, WM_ACTIVATEAPP, 1);
    ASSERT_EQ(DisplayUpdate(picture.data()), 1);
    EXPECT_EQ(sim::FlipCount(), 1);
    EXPECT_EQ(ScreenMismatches(c.format, c.keepsFourthByte, picture, 640, 480, 0, 0), 0);
    DisplayClose();
    EXPECT_EQ(sim::ViewScreen().width, 1920);  // the mode from before open is back
  }
}

TEST_F(UpdateTest, LostSurfacesAreRestoredAndRedrawnWhole) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  ASSERT_EQ(DisplayUpdate(picture.data()), 1);
  const POINT origin = ClientOrigin();
  const sim::PixelFormat format = sim::ViewScreen().format;

  sim::LoseSurfaces();
  const sim::ScreenView screen = sim::ViewScreen();
  EXPECT_EQ(screen.pixels[(size_t)origin.y * screen.pitch + (size_t)origin.x * 4], 0xDD);  // gone
  const int from = sim::CallCount();
  ASSERT_EQ(DisplayUpdate(picture.data()), 1);
  EXPECT_EQ(CountFrom(from, "Restore"), 2);
  EXPECT_FALSE(sim::ViewSurface(State().primary).lost);
  EXPECT_FALSE(sim::ViewSurface(State().offscreen).lost);
  EXPECT_EQ(ScreenMismatches(format, true, picture, 640, 480, origin.x, origin.y), 0);
}

// Update gives 0 only when the lock fails, and then stops at once; the other
// failures of a frame are ignored.
TEST_F(UpdateTest, OnlyAFailedLockDropsTheFrame) {
  struct Case {
    const char* fail;
    int windowed;
    int result;
    bool shown;  // Blt or Flip and Sleep(0) happened
  };
  const Case cases[] = {
      {"Lock", 1, 0, false},   {"Lock", 0, 0, false}, {"Restore", 1, 1, true},
      {"Unlock", 1, 1, true},  {"Blt", 1, 1, true},   {"Flip", 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fail) + (c.windowed ? " windowed" : " fullscreen"));
    sim::Reset();
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, c.windowed), 1);
    if (!c.windowed) sim::PostMessage(State().window, WM_ACTIVATEAPP, 1);
    ASSERT_EQ(DisplayUpdate(picture.data()), 1);  // takes the opening paint
    sim::Fail(c.fail);
    const int from = sim::CallCount();
    EXPECT_EQ(DisplayUpdate(picture.data()), c.result);
    EXPECT_EQ(CountFrom(from, c.windowed ? "Blt" : "Flip"), c.shown ? 1 : 0);
    EXPECT_EQ(CountFrom(from, "Sleep"), c.shown ? 1 : 0);
    EXPECT_EQ(CountFrom(from, "Restore"), c.windowed ? 2 : 1);  // before the lock
    EXPECT_EQ(CountFrom(from, "Unlock"), c.result);
    sim::Succeed(c.fail);
    DisplayClose();
  }
}

// Until the platform reports the program active, fullscreen only pumps and
// sleeps 1 ms; deactivation brings the wait back.
TEST_F(UpdateTest, FullscreenDrawsOnlyWhileActive) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 0), 1);
  for (int i = 0; i < 3; ++i) {
    const int from = sim::CallCount();
    EXPECT_EQ(DisplayUpdate(picture.data()), 1);
    ExpectCalls(from, {{"PeekMessageA", 0}, {"Sleep", 1}});
  }
  EXPECT_EQ(sim::FlipCount(), 0);

  sim::PostMessage(State().window, WM_ACTIVATEAPP, 1);
  int from = sim::CallCount();
  EXPECT_EQ(DisplayUpdate(picture.data()), 1);
  ExpectCalls(from, {{"PeekMessageA", WM_ACTIVATEAPP},
                     {"TranslateMessage"},
                     {"DispatchMessageA", WM_ACTIVATEAPP, 1},
                     {"PeekMessageA", 0},
                     {"Restore", sim::kPrimary},
                     {"Lock", sim::kBackBuffer},
                     {"Unlock", sim::kBackBuffer},
                     {"Flip"},
                     {"Sleep", 0}});
  EXPECT_EQ(ScreenMismatches(sim::ViewScreen().format, true, picture, 640, 480, 0, 0), 0);

  sim::PostMessage(State().window, WM_ACTIVATEAPP, 0);
  from = sim::CallCount();
  EXPECT_EQ(DisplayUpdate(picture.data()), 1);
  EXPECT_EQ(CountFrom(from, "Sleep"), 1);
  EXPECT_EQ(CountFrom(from, "Lock"), 0);
}

TEST_F(UpdateTest, FramesAllocateNothing) {
  for (int windowed = 0; windowed < 2; ++windowed) {
    SCOPED_TRACE(windowed ? "windowed" : "fullscreen");
    sim::Reset();
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, windowed), 1);
    sim::PostMessage(State().window, WM_ACTIVATEAPP, 1);
    DisplayUpdate(picture.data());
    const long before = allocations.load();
    for (int i = 0; i < 50; ++i) {
      sim::Invalidate(State().window);
      sim::PostMessage(State().window, WM_KEYDOWN, 'A');
      DisplayUpdate(picture.data());
    }
    EXPECT_EQ(allocations.load() - before, 0);
    DisplayClose();
  }
}

}  // namespace
