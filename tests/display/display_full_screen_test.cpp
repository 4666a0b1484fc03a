// The desktop's full screen on the simulated platform: F11, a double click
// and the menu's entry each enter and leave it; the picture keeps its shape,
// centred, black beside it; the entry is checked while on; zoom leaves it
// first; and a zoom the window manager did not place as asked is kept on the
// screen.
#include <cstring>

#include "display_sim_fixture.h"

namespace {

using FullScreenTest = DisplaySim;

// The window's messages handled, as the display's update does.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, DisplayStateView().window, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

enum Way { kF11, kDoubleClick, kEntry };
const char* const kWayNames[] = {"F11", "double click", "menu entry"};

void Toggle(Way way) {
  const HWND window = DisplayStateView().window;
  switch (way) {
    case kF11:
      ASSERT_TRUE(sim::PressKey(window, VK_F11));
      break;
    case kDoubleClick: {  // in the middle of the picture
      RECT client{};
      GetClientRect(window, &client);
      ASSERT_TRUE(sim::ClickLeft(window, client.right / 2, client.bottom / 2, 1));
      ASSERT_TRUE(sim::ClickLeft(window, client.right / 2, client.bottom / 2, 2));
      break;
    }
    case kEntry:
      ASSERT_TRUE(sim::ChooseMenuEntry(window, "Full screen"));
      break;
  }
  Pump();
}

RECT OuterRect() {
  RECT r{};
  GetWindowRect(DisplayStateView().window, &r);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

// Whichever way enters and whichever leaves: over the whole screen without
// its frame (its menu kept), then back where and as large as it was, framed.
TEST_F(FullScreenTest, EachWayEntersAndLeavesAndGivesBackThePlace) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  for (Way in : {kF11, kDoubleClick, kEntry})
    for (Way out : {kF11, kDoubleClick, kEntry}) {
      SCOPED_TRACE(std::string("in by ") + kWayNames[in] + ", out by " + kWayNames[out]);
      sim::DragWindow(window, 100 + in * 10, 50 + out * 10, 700, 500);  // wherever the user left it
      const RECT before = OuterRect();
      Toggle(in);
      sim::WindowView w = sim::ViewWindow(window);
      EXPECT_TRUE(w.fullScreen);
      EXPECT_TRUE(State().fullScreen);
      EXPECT_TRUE(Same(OuterRect(), RECT{0, 0, 1920, 1080})) << Describe(OuterRect());
      EXPECT_EQ(w.style & (WS_CAPTION | WS_THICKFRAME), 0u);
      EXPECT_TRUE(w.style & WS_SYSMENU);
      EXPECT_TRUE(sim::RequestContextMenu(window, 10, 10)) << "the menu still opens";

      Toggle(out);
      w = sim::ViewWindow(window);
      EXPECT_FALSE(w.fullScreen);
      EXPECT_FALSE(State().fullScreen);
      EXPECT_EQ(w.style, WS_OVERLAPPEDWINDOW);
      EXPECT_TRUE(Same(OuterRect(), before)) << Describe(OuterRect()) << " instead of " << Describe(before);
      RECT client{};
      GetClientRect(window, &client);
      EXPECT_EQ(client.right, 700);
      EXPECT_EQ(client.bottom, 500);
    }
}

// The first click of a pair, a key held down, or a double click beside the
// picture (in the black of full screen) does nothing.
TEST_F(FullScreenTest, ASingleClickARepeatedKeyOrADoubleClickBesideThePictureDoesNothing) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  ASSERT_TRUE(sim::ClickLeft(window, 50, 60, 1));
  ASSERT_TRUE(sim::PressKey(window, VK_F11, 0, true));
  Pump();
  EXPECT_FALSE(sim::ViewWindow(window).fullScreen);

  Toggle(kF11);  // the picture at 240 to 1680 across
  for (int x : {0, 239, 1680, 1919}) {
    ASSERT_TRUE(sim::ClickLeft(window, x, 500, 2));
    Pump();
    EXPECT_TRUE(sim::ViewWindow(window).fullScreen) << x;
  }
  ASSERT_TRUE(sim::ClickLeft(window, 240, 500, 2));
  Pump();
  EXPECT_FALSE(sim::ViewWindow(window).fullScreen);
}

// On screens of every shape: the largest rectangle of the picture's shape,
// centred, the rest of the screen black, whatever it held before; the
// picture in it exact (nearest pixel), and the bars painted again after the
// window surface was taken away.
TEST_F(FullScreenTest, PictureKeepsItsShapeCentredWithBlackBeside) {
  struct Case {
    int width, height;
    RECT picture;
  };
  const Case cases[] = {
      {1920, 1080, {240, 0, 1680, 1080}},  {1280, 1024, {0, 32, 1280, 992}}, {1024, 768, {0, 0, 1024, 768}},
      {1366, 768, {171, 0, 1195, 768}},    {1080, 1920, {0, 555, 1080, 1365}},
  };
  const sim::PixelFormat format = sim::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    sim::Reset();
    sim::SetScreen(c.width, c.height, format);
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
    ASSERT_EQ(DisplayUpdate(picture.data()), 1);
    sim::LoseSurfaces();  // the whole screen scrambled
    ASSERT_TRUE(sim::PressKey(State().window, VK_F11));
    ASSERT_EQ(DisplayUpdate(picture.data()), 1);

    const sim::BlitView blit = sim::LastBlit();
    EXPECT_TRUE(Same(blit.dest, c.picture)) << Describe(blit.dest);
    const sim::ScreenView screen = sim::ViewScreen();
    const RECT& p = c.picture;
    int wrongBars = 0, wrongPicture = 0;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        const uint8_t* got = screen.pixels + (size_t)y * screen.pitch + (size_t)x * 4;
        uint8_t want[4] = {0, 0, 0, 0};
        const bool inPicture = x >= p.left && x < p.right && y >= p.top && y < p.bottom;
        if (inPicture) {
          const int sx = (x - p.left) * 640 / (p.right - p.left), sy = (y - p.top) * 480 / (p.bottom - p.top);
          EncodePixel(format, true, picture[(size_t)sy * 640 + sx], want);
        }
        (inPicture ? wrongPicture : wrongBars) += std::memcmp(got, want, 4) != 0;
      }
    EXPECT_EQ(wrongBars, 0);
    EXPECT_EQ(wrongPicture, 0);
    DisplayClose();
  }
}

// The entry carries its key and is checked while full screen is on, as the
// menu opens.
TEST_F(FullScreenTest, EntryIsCheckedWhileOn) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  const HWND window = State().window;
  auto entry = [&] {
    EXPECT_TRUE(sim::RequestContextMenu(window, 5, 5));
    const sim::WindowView w = sim::ViewWindow(window);
    for (int i = 0; i < w.menuEntryCount; ++i)
      if (w.menu[i].id == 0x450) return w.menu[i];
    ADD_FAILURE() << "no Full screen entry";
    return sim::MenuEntry{};
  };
  for (bool on : {false, true, false}) {
    SCOPED_TRACE(on);
    const sim::MenuEntry e = entry();
    EXPECT_STREQ(e.text, "Full screen\tF11");
    EXPECT_EQ(e.flags, on ? MF_CHECKED : MF_STRING);
    Toggle(kEntry);
  }
}

// A zoom chosen in full screen leaves it first: the window is framed again
// and zoomed from its opening size, centred.
TEST_F(FullScreenTest, ZoomLeavesFullScreenFirst) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  Toggle(kF11);
  ASSERT_TRUE(State().fullScreen);
  ASSERT_TRUE(sim::ChooseMenuEntry(State().window, "Zoom 2 x 2"));
  Pump();
  const sim::WindowView w = sim::ViewWindow(State().window);
  EXPECT_FALSE(w.fullScreen);
  EXPECT_FALSE(State().fullScreen);
  EXPECT_EQ(w.style, WS_OVERLAPPEDWINDOW);
  EXPECT_TRUE(Same(OuterRect(), RECT{304, 21, 304 + 1312, 21 + 1038})) << Describe(OuterRect());
}

// A window manager that leaves the window elsewhere than the centre asked
// for: the window is moved inside the work area if it may be (cut to it
// when larger), else it stays and is cut to reach no farther than the work
// area's edges. One that honours the move keeps the centred window, even
// overhanging the screen.
TEST_F(FullScreenTest, ZoomNotPlacedAsAskedIsKeptOnTheScreen) {
  struct Case {
    const char* name;
    sim::WindowManager manager;
    RECT workArea;
    WPARAM zoom;
    RECT expected;  // the outer rectangle
  };
  const RECT screen{0, 0, 1920, 1080}, panel{0, 32, 1920, 1080};
  const Case cases[] = {
      {"honoured 2x", sim::kMovesHonoured, screen, 0x402, {304, 21, 1616, 1059}},
      {"honoured 4x", sim::kMovesHonoured, screen, 0x404, {-352, -498, 2272, 1578}},
      {"honoured 2x under a panel", sim::kMovesHonoured, panel, 0x402, {304, 21, 1616, 1059}},
      {"ignored 1x", sim::kMovesIgnored, screen, 0x401, {632, 280, 1288, 799}},
      {"ignored 2x", sim::kMovesIgnored, screen, 0x402, {632, 280, 1920, 1080}},
      {"ignored 4x", sim::kMovesIgnored, screen, 0x404, {632, 280, 1920, 1080}},
      {"ignored 2x under a panel", sim::kMovesIgnored, RECT{0, 32, 1800, 1000}, 0x402, {632, 280, 1800, 1000}},
      {"kept in 2x under a panel", sim::kMovesKeptInWorkArea, panel, 0x402, {304, 32, 1616, 1070}},
      {"kept in 4x under a panel", sim::kMovesKeptInWorkArea, panel, 0x404, {0, 32, 1920, 1080}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    sim::SetWorkArea(c.workArea.left, c.workArea.top, c.workArea.right, c.workArea.bottom);
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
    sim::SetWindowManager(c.manager);
    ASSERT_TRUE(sim::ChooseMenuEntry(State().window, c.zoom == 0x401 ? "Zoom 1 x 1"
                                                     : c.zoom == 0x402 ? "Zoom 2 x 2"
                                                                       : "Zoom 4 x 4"));
    Pump();
    EXPECT_TRUE(Same(OuterRect(), c.expected)) << Describe(OuterRect());
    DisplayClose();
  }
}

}  // namespace
