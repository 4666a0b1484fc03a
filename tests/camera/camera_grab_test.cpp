/*
 * Pushes frames into the simulated camera and checks what GrabFrame leaves in the camera slot.
 * Each pixel carries its own picture position, so a wrong flip, crop or row length shows up as a
 * wrong value. The fixture marks the slot beforehand, which tells a grab that wrote nothing from
 * one that did, and the simulator's counts show whether buffers were taken and given back.
 */
#include <vector>

#include "camera/camera.h"
#include "camera_fixture.h"

namespace {

class GrabTest : public CameraTest {
 protected:
  // The format has to be set first, since CameraStart refuses frames smaller than the crop.
  void Start(int width, int height) {
    sim::CameraSetFormat(width, height, 30);
    ASSERT_TRUE(CameraStart());
  }
};

TEST_F(GrabTest, WholeFrameIsMirroredWithTheTopRowFirst) {
  Start(320, 240);
  std::vector<Pixel32> frame = BottomUpFrame(320, 240);
  sim::CameraPushFrame(frame.data());
  GrabFrame();
  EXPECT_EQ(CameraPixel(0, 0), PicturePixel(0, 319));    // the picture's top-right
  EXPECT_EQ(CameraPixel(0, 319), PicturePixel(0, 0));    // its top-left
  EXPECT_EQ(CameraPixel(239, 0), PicturePixel(239, 319));
  EXPECT_EQ(CameraPixel(239, 319), PicturePixel(239, 0));
  EXPECT_EQ(sim::CameraCheckedOut(), 0);
}

// Every pixel, for frames of several sizes: the top-left 320 x 240 of the
// picture, mirrored; larger frames cropped, never scaled.
TEST_F(GrabTest, CropIsTheTopLeftOfAnyLargerFrame) {
  struct Size {
    int width, height;
  } sizes[] = {{320, 240}, {640, 480}, {352, 288}, {1280, 720}, {321, 241}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(testing::Message() << s.width << " x " << s.height);
    // Clears the call counts, so each size can expect exactly one checkout and one checkin.
    sim::Reset();
    MarkSlot();
    Start(s.width, s.height);
    std::vector<Pixel32> frame = BottomUpFrame(s.width, s.height);
    sim::CameraPushFrame(frame.data());
    GrabFrame();
    int wrong = 0;
    // Slot column 0 shows picture column 319 whatever the frame's width: at 1280 wide, columns 320
    // to 1279 never appear.
    for (int j = 0; j < kCameraHeight; ++j)
      for (int c = 0; c < kCameraWidth; ++c) wrong += CameraPixel(j, c) != PicturePixel(j, 319 - c);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(sim::CountOf("CheckoutMemoryBuffer"), 1);
    EXPECT_EQ(sim::CountOf("CheckinMemoryBuffer"), 1);
    EXPECT_EQ(sim::CameraCheckedOut(), 0);
  }
}

TEST_F(GrabTest, SameBufferTwiceGivesTheSameImage) {
  Start(640, 480);
  std::vector<Pixel32> frame = BottomUpFrame(640, 480);
  sim::CameraPushFrame(frame.data());
  GrabFrame();
  std::vector<Pixel32> first(ImageTable[kCameraSlot].pixels,
                             ImageTable[kCameraSlot].pixels + kCameraWidth * kCameraHeight);
  // Marking the slot wipes the first result, so a second grab that copied nothing would fail the
  // comparison.
  MarkSlot();
  GrabFrame();
  EXPECT_TRUE(std::equal(first.begin(), first.end(), ImageTable[kCameraSlot].pixels));
  EXPECT_EQ(sim::CameraCheckedOut(), 0);
}

TEST_F(GrabTest, NoBufferLeavesTheSlotUntouched) {
  Start(320, 240);
  GrabFrame();  // nothing delivered yet
  EXPECT_TRUE(SlotUntouched());

  std::vector<Pixel32> frame = BottomUpFrame(320, 240);
  sim::CameraPushFrame(frame.data());
  sim::Fail("CheckoutMemoryBuffer", 1);
  GrabFrame();
  EXPECT_TRUE(SlotUntouched());
  // A failed checkout yields no buffer, so there must be no checkin to match it.
  EXPECT_EQ(sim::CountOf("CheckinMemoryBuffer"), 0);

  GrabFrame();  // the next checkout works again
  EXPECT_EQ(CameraPixel(0, 0), PicturePixel(0, 319));
}

// A frame pushed before the camera runs is what it delivers first.
TEST_F(GrabTest, FramePushedBeforeTheStartIsDeliveredWhenItRuns) {
  std::vector<Pixel32> frame = BottomUpFrame(320, 240);
  sim::CameraPushFrame(frame.data());
  Start(320, 240);
  GrabFrame();
  EXPECT_EQ(CameraPixel(0, 0), PicturePixel(0, 319));
  EXPECT_EQ(CameraPixel(239, 319), PicturePixel(239, 0));
}

TEST_F(GrabTest, EmptyCameraSlotIsNotWritten) {
  Start(320, 240);
  std::vector<Pixel32> frame = BottomUpFrame(320, 240);
  sim::CameraPushFrame(frame.data());
  // With no pixels to write to, the grab must stop before it takes a buffer, hence a count of 0
  // rather than a matched pair.
  ImageSlotFree(kCameraSlot);
  GrabFrame();
  EXPECT_EQ(sim::CountOf("CheckoutMemoryBuffer"), 0);
}

}  // namespace
