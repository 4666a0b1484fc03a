/*
 * A grab before any CameraStart must write nothing and take no buffer.
 */
#include "camera/camera.h"
#include "camera_fixture.h"

TEST_F(CameraTest, GrabWithoutCameraStartLeavesSlotAndLibraryAlone) {
  GrabFrame();
  EXPECT_TRUE(SlotUntouched());
  EXPECT_EQ(sim::CountOf("CheckoutMemoryBuffer"), 0);
}
