// Frames of which only named rectangles changed, on the simulated platform:
// only those are converted, each in a lock of its own that the present is
// told of; all of it when the surface holds anything else; nothing while
// none of the window can be seen, and a rest instead of a pass.
#include <algorithm>
#include <string>
#include <vector>

#include "display_sim_fixture.h"

namespace {

using UpdateChangedTest = DisplaySim;

std::string Text(const RECT* areas, int count) {
  std::string s;
  for (int i = 0; i < count; ++i)
    s += "{" + std::to_string(areas[i].left) + "," + std::to_string(areas[i].top) + "," +
         std::to_string(areas[i].right) + "," + std::to_string(areas[i].bottom) + "}";
  return s;
}
std::string Presented() {
  const sim::PresentedAreas p = sim::LastPresentedAreas();
  return p.whole ? "whole" : Text(p.areas, p.count);
}
std::string Text(const std::vector<RECT>& areas) { return Text(areas.data(), (int)areas.size()); }

// `picture` with the rectangle r taken from `other`.
void CopyArea(std::vector<Pixel32>* picture, const std::vector<Pixel32>& other, const RECT& r) {
  for (int y = r.top; y < r.bottom; ++y)
    std::copy(other.begin() + y * 640 + r.left, other.begin() + y * 640 + r.right,
              picture->begin() + y * 640 + r.left);
}

// Another picture, different in every pixel.
std::vector<Pixel32> Other() {
  std::vector<Pixel32> p = MakePicture(640, 480);
  for (Pixel32& v : p) v = ~v;
  return p;
}

TEST_F(UpdateChangedTest, OnlyTheChangedRectanglesAreConvertedAndNamedToThePresent) {
  const std::vector<Pixel32> other = Other();
  for (const ScreenFormatCase& c : EightScreenFormats()) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    sim::SetScreen(1280, 1024, c.format);
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
    std::vector<Pixel32> shown = picture;
    ASSERT_EQ(DisplayUpdateChanged(shown.data(), nullptr, 0), 1);  // the first: all of it
    EXPECT_EQ(Presented(), "{0,0,640,480}");
    const POINT origin = ClientOrigin();

    const std::vector<RECT> changed = {{16, 16, 48, 32}, {624, 464, 640, 480}};
    for (const RECT& r : changed) CopyArea(&shown, other, r);
    const int before = sim::CallCount();
    ASSERT_EQ(DisplayUpdateChanged(shown.data(), changed.data(), (int)changed.size()), 1);
    EXPECT_EQ(CountFrom(before, "Lock"), 2);
    EXPECT_EQ(Presented(), Text(changed));
    EXPECT_EQ(ScreenMismatches(c.format, c.keepsFourthByte, shown, 640, 480, origin.x, origin.y), 0);

    // Nothing changed: nothing locked, nothing named.
    const int quiet = sim::CallCount();
    ASSERT_EQ(DisplayUpdateChanged(shown.data(), nullptr, 0), 1);
    EXPECT_EQ(CountFrom(quiet, "Lock"), 0);
    EXPECT_EQ(CountFrom(quiet, "Blt"), 1);  // the present still paces the caller
    EXPECT_EQ(Presented(), "");
    DisplayClose();
  }
}

// A change outside the rectangles named is not converted: the caller's word
// is what decides.
TEST_F(UpdateChangedTest, PixelsOutsideTheNamedRectanglesAreNotConverted) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  std::vector<Pixel32> shown = picture;
  ASSERT_EQ(DisplayUpdateChanged(shown.data(), nullptr, 0), 1);
  const std::vector<Pixel32> before = shown;
  CopyArea(&shown, Other(), RECT{0, 0, 640, 480});
  const RECT named{100, 200, 140, 216};
  ASSERT_EQ(DisplayUpdateChanged(shown.data(), &named, 1), 1);
  std::vector<Pixel32> expected = before;
  CopyArea(&expected, shown, named);
  const POINT origin = ClientOrigin();
  EXPECT_EQ(ScreenMismatches(sim::ViewScreen().format, true, expected, 640, 480, origin.x, origin.y), 0);
}

TEST_F(UpdateChangedTest, AllIsConvertedWhenTheSurfaceHoldsAnythingElse) {
  struct Case {
    const char* what;
    void (*before)(std::vector<Pixel32>* shown, std::vector<Pixel32>* elsewhere);
    int count;  // of small rectangles named
  };
  const Case cases[] = {
      {"a picture from another buffer",
       [](std::vector<Pixel32>*, std::vector<Pixel32>* elsewhere) { DisplayUpdate(elsewhere->data()); }, 1},
      {"lost surfaces", [](std::vector<Pixel32>*, std::vector<Pixel32>*) { sim::LoseSurfaces(); }, 1},
      {"an update while nothing could be seen",
       [](std::vector<Pixel32>* shown, std::vector<Pixel32>*) {
         sim::ObscureWindow(DisplayStateView().window, true);
         DisplayUpdateChanged(shown->data(), nullptr, 0);
         sim::ObscureWindow(DisplayStateView().window, false);
       },
       1},
      {"more rectangles than are kept", [](std::vector<Pixel32>*, std::vector<Pixel32>*) {},
       kDisplayMaxAreas + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
    std::vector<Pixel32> shown = picture, elsewhere = Other();
    ASSERT_EQ(DisplayUpdateChanged(shown.data(), nullptr, 0), 1);
    c.before(&shown, &elsewhere);
    const std::vector<RECT> named((size_t)c.count, RECT{0, 0, 16, 16});
    ASSERT_EQ(DisplayUpdateChanged(shown.data(), named.data(), c.count), 1);
    EXPECT_EQ(Presented(), "{0,0,640,480}");
    const POINT origin = ClientOrigin();
    EXPECT_EQ(ScreenMismatches(sim::ViewScreen().format, true, shown, 640, 480, origin.x, origin.y), 0);
    DisplayClose();
  }
}

TEST_F(UpdateChangedTest, RectanglesAreCutToThePictureAndAnUnknownChangeIsAWholeUpdate) {
  struct Case {
    const char* what;
    std::vector<RECT> named;
    int count;  // -1: as named
    const char* presented;
  };
  const Case cases[] = {
      {"partly outside", {{600, 470, 700, 500}}, -1, "{600,470,640,480}"},
      {"wholly outside, or empty", {{640, 0, 700, 10}, {-20, -20, 0, 5}, {5, 5, 5, 9}}, -1, ""},
      {"no rectangles given, a count negative", {}, -5, "whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
    ASSERT_EQ(DisplayUpdateChanged(picture.data(), nullptr, 0), 1);
    const int count = c.count < 0 && !c.named.empty() ? (int)c.named.size() : c.count;
    ASSERT_EQ(DisplayUpdateChanged(picture.data(), c.named.data(), count), 1);
    EXPECT_EQ(Presented(), c.presented);
    DisplayClose();
  }
}

// While none of the window can be seen, an update converts and draws
// nothing, and a rest waits for input instead; once it can be seen again,
// the next update shows the picture whole.
TEST_F(UpdateChangedTest, NothingIsConvertedWhileTheWindowCannotBeSeen) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  std::vector<Pixel32> shown = picture;
  ASSERT_EQ(DisplayUpdateChanged(shown.data(), nullptr, 0), 1);
  EXPECT_TRUE(DisplayPictureSeen());
  HWND window = State().window;

  sim::ObscureWindow(window, true);
  EXPECT_FALSE(DisplayPictureSeen());
  CopyArea(&shown, Other(), RECT{0, 0, 640, 480});
  const RECT all{0, 0, 640, 480};
  int before = sim::CallCount();
  const int blits = sim::BlitCount();
  ASSERT_EQ(DisplayUpdateChanged(shown.data(), &all, 1), 1);
  EXPECT_EQ(CountFrom(before, "Lock"), 0);
  ASSERT_EQ(sim::BlitCount(), blits + 1);  // the present paces all the same
  const sim::BlitView blit = sim::LastBlit();
  EXPECT_TRUE(blit.drawn.right <= blit.drawn.left || blit.drawn.bottom <= blit.drawn.top) << "nothing drawn";

  before = sim::CallCount();
  DisplayRest();
  EXPECT_EQ(CountFrom(before, "MsgWaitForMultipleObjects"), 1);
  ExpectCalls(sim::CallCount() - 1, {{"MsgWaitForMultipleObjects", 0, kDisplayRestMs}});

  sim::ObscureWindow(window, false);
  EXPECT_TRUE(DisplayPictureSeen());
  before = sim::CallCount();
  DisplayRest();
  EXPECT_EQ(CountFrom(before, "MsgWaitForMultipleObjects"), 0);
  ASSERT_EQ(DisplayUpdateChanged(shown.data(), nullptr, 0), 1);
  EXPECT_EQ(Presented(), "{0,0,640,480}");
  const POINT origin = ClientOrigin();
  EXPECT_EQ(ScreenMismatches(sim::ViewScreen().format, true, shown, 640, 480, origin.x, origin.y), 0);
}

// A hidden window (SW_HIDE) cannot be seen either; fullscreen goes by its
// activation and takes whole pictures through the flip.
TEST_F(UpdateChangedTest, HiddenWindowsAndFullscreen) {
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 1), 1);
  ShowWindow(State().window, SW_HIDE);
  EXPECT_FALSE(DisplayPictureSeen());
  DisplayClose();

  sim::Reset();
  const sim::DisplayMode mode[] = {{640, 480, sim::RgbFormat(32, 0xFF0000, 0xFF00, 0xFF)}};
  sim::SetDisplayModes(mode, 1);
  ASSERT_EQ(DisplayOpen("Mozeria", 640, 480, 0), 1);
  EXPECT_FALSE(DisplayPictureSeen());
  sim::PostMessage(State().window, WM_ACTIVATEAPP, 1);
  const RECT one{0, 0, 16, 16};
  ASSERT_EQ(DisplayUpdateChanged(picture.data(), &one, 1), 1);
  EXPECT_TRUE(DisplayPictureSeen());
  EXPECT_EQ(sim::FlipCount(), 1);
  EXPECT_EQ(ScreenMismatches(mode[0].format, true, picture, 640, 480, 0, 0), 0);
}

}  // namespace
