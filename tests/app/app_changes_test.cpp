// The main loop's passes on the simulated platform redo only what changed:
// the offscreen surface always holds the screen image, a pass without a new
// camera picture converts nothing, one with a new picture converts and names
// only the icons that changed; and while none of the window can be seen a
// pass grabs, composes and converts nothing but rests, until the window is
// in sight again and the next pass shows the newest picture.
#include <cstring>

#include "app_fixture.h"
#include "display/display.h"
#include "display/display_state.h"
#include "mosaic/mosaic_reference.h"

namespace {

using AppChangesTest = AppTest;

// The offscreen surface (32-bit, the screen image's own words) against slot 0.
bool OffscreenHoldsTheScreenImage() {
  const sim::SurfaceView v = sim::ViewSurface(DisplayStateView().offscreen);
  for (int y = 0; y < kScreenHeight; ++y)
    if (std::memcmp(v.memory + (size_t)y * v.pitch, ImageTable[kScreenSlot].pixels + (size_t)y * kScreenWidth,
                    kScreenWidth * sizeof(Pixel32)) != 0)
      return false;
  return true;
}

// A camera picture, bottom-up as a camera delivers it: grey, with the
// rectangle of camera pixels [left, right) x [top, bottom) (top-down, not
// mirrored) white.
std::vector<Pixel32> Frame(int left, int top, int right, int bottom) {
  std::vector<Pixel32> frame(kCameraWidth * kCameraHeight, 0x00404040u);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      frame[(size_t)(kCameraHeight - 1 - y) * kCameraWidth + x] = 0x00FFFFFFu;
  return frame;
}

std::vector<Pixel32> ScreenImage() {
  const Pixel32* p = ImageTable[kScreenSlot].pixels;
  return std::vector<Pixel32>(p, p + kScreenWidth * kScreenHeight);
}

// What the reference makes of the camera image now in slot 1, kept apart.
std::vector<Pixel32> ReferenceScreen() {
  std::vector<Pixel32> kept = ScreenImage();
  ComposeMosaicReference();
  std::vector<Pixel32> reference = ScreenImage();
  std::memcpy(ImageTable[kScreenSlot].pixels, kept.data(), kept.size() * sizeof(Pixel32));
  MosaicScreenWritten();  // as the reference wrote it
  return reference;
}

TEST_F(AppChangesTest, PassesConvertAndNameOnlyTheChangedIcons) {
  AppStart();
  const std::vector<Pixel32> grey = Frame(0, 0, 0, 0);
  sim::CameraPushFrame(grey.data());
  AppPass();  // the first: everything
  EXPECT_TRUE(OffscreenHoldsTheScreenImage());

  sim::ClearRecord();
  AppPass();  // nothing new
  EXPECT_EQ(sim::CountOf("Lock"), 0);
  EXPECT_EQ(sim::CountOf("Blt"), 1);
  EXPECT_FALSE(sim::LastPresentedAreas().whole);
  EXPECT_EQ(sim::LastPresentedAreas().count, 0);

  // One camera block white: camera columns 8..15 of rows 16..23, which the
  // mirror puts at block column 38 of block row 2.
  std::vector<Pixel32> frame = Frame(8, 16, 16, 24);
  sim::CameraPushFrame(frame.data());
  sim::ClearRecord();
  AppPass();
  EXPECT_EQ(Screen(), ReferenceScreen());
  EXPECT_TRUE(OffscreenHoldsTheScreenImage());
  EXPECT_EQ(sim::CountOf("Lock"), 1);
  const sim::PresentedAreas presented = sim::LastPresentedAreas();
  ASSERT_FALSE(presented.whole);
  ASSERT_EQ(presented.count, 1);
  EXPECT_EQ(presented.areas[0].left, 16 * 38);
  EXPECT_EQ(presented.areas[0].top, 16 * 2);
  EXPECT_EQ(presented.areas[0].right, 16 * 39);
  EXPECT_EQ(presented.areas[0].bottom, 16 * 3);
  EXPECT_EQ(Shutdown(), 0u);
}

TEST_F(AppChangesTest, WhileTheWindowCannotBeSeenPassesRestUntilItCan) {
  AppStart();
  AppPass();
  HWND window = DisplayStateView().window;
  EXPECT_TRUE(AppPictureWanted());

  sim::ObscureWindow(window, true);
  EXPECT_FALSE(AppPictureWanted());
  std::vector<Pixel32> frame = Frame(0, 0, 160, 120);
  sim::CameraPushFrame(frame.data());
  sim::ClearRecord();
  for (int pass = 0; pass < 3; ++pass) AppPass();
  EXPECT_EQ(sim::CountOf("CheckoutMemoryBuffer"), 0);
  EXPECT_EQ(sim::CountOf("Lock"), 0);
  EXPECT_EQ(sim::CountOf("Blt"), 0);
  EXPECT_EQ(sim::CountOf("MsgWaitForMultipleObjects"), 3);

  // In sight again: the next pass shows the picture that arrived meanwhile.
  sim::ObscureWindow(window, false);
  sim::ClearRecord();
  AppPass();
  EXPECT_EQ(sim::CountOf("CheckoutMemoryBuffer"), 1);
  EXPECT_EQ(Screen(), ReferenceScreen());
  EXPECT_TRUE(OffscreenHoldsTheScreenImage());
  EXPECT_EQ(Shutdown(), 0u);
}

}  // namespace
