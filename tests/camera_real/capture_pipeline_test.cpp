// The capture pipeline with stand-in cameras (videotestsrc, through jpegenc
// for a JPEG camera): whatever the camera's format, the pool receives BGRx
// frames of exactly the mode's size, bottom-up. And a camera that stops
// leaves its last frame to be checked out.
#include <string>

#include <gtest/gtest.h>

#include "real_camera_support.h"

namespace {

// Passing TRUE ghosts the description's unlinked pad onto the bin, so a chain such as videotestsrc
// ! jpegenc can be linked like a single camera element.
GstElement* StandInCamera(const char* description) {
  GError* error = nullptr;
  GstElement* bin = gst_parse_bin_from_description(description, TRUE, &error);
  if (error) g_error_free(error);
  return bin;
}

// The pipeline is given the address of target, so a Capture must stay alive and in place until
// Stop has brought its pipeline down.
struct Capture {
  FrameTarget target;
  GstElement* pipeline = nullptr;
  FramePool* pool = nullptr;
};

// The pool goes into target before the pipeline plays, because frames can arrive on a streaming
// thread as soon as it does.
void Start(Capture* c, const char* camera, const CameraMode& mode) {
  c->pool = FramePoolCreate(mode.width, mode.height, 3, 3);
  ASSERT_NE(c->pool, nullptr);
  c->target.pool = c->pool;
  c->pipeline = CreateCapturePipeline(StandInCamera(camera), mode, &c->target);
  ASSERT_NE(c->pipeline, nullptr);
  ASSERT_NE(gst_element_set_state(c->pipeline, GST_STATE_PLAYING), GST_STATE_CHANGE_FAILURE);
}

// Going to NULL first ends the streaming, as GStreamer requires before the last unref.
void Stop(Capture* c) {
  if (!c->pipeline) return;
  gst_element_set_state(c->pipeline, GST_STATE_NULL);
  gst_object_unref(c->pipeline);
}

TEST(CapturePipeline, EveryCameraFormatArrivesAsBottomUpBgrxOfTheModeSize) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  struct Case {
    const char* camera;
    CameraMode mode;
  } cases[] = {
      {"videotestsrc is-live=true pattern=smpte ! jpegenc", {0, "Cam", "MJPG", 640, 480, 30, 1}},
      {"videotestsrc is-live=true pattern=smpte", {0, "Cam", "YUY2", 352, 288, 30, 1}},
      {"videotestsrc is-live=true pattern=smpte", {0, "Cam", "NV12", 320, 240, 25, 1}},
      {"videotestsrc is-live=true pattern=smpte", TestPatternMode()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(CameraModeLabel(k.mode));
    Capture c;
    Start(&c, k.camera, k.mode);
    uint64_t seen = 0;
    ASSERT_TRUE(FramePoolWait(c.pool, &seen, 5000)) << "no frame";
    FramePoolHandle handle;
    const uint32_t* words;
    ASSERT_TRUE(FramePoolCheckout(c.pool, &handle, &words, nullptr));
    int w = k.mode.width, h = k.mode.height;
    for (const BarProbe& p : SmpteProbes()) {
      // Probes are placed on a 320 x 240 picture and scaled with integer division: at 352 x 288,
      // column 22 becomes 22 * 352 / 320 = 24.
      int row = p.row * h / 240, column = p.column * w / 320;
      EXPECT_EQ(Primaries(words[(size_t)(h - 1 - row) * w + column]), p.primaries)
          << "picture row " << row << ", column " << column;
    }
    EXPECT_TRUE(FramePoolCheckin(c.pool, handle));
    Stop(&c);
  }
}

TEST(CapturePipeline, CameraThatStopsLeavesItsLastFrame) {
  ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr));
  Capture c;
  Start(&c, "videotestsrc is-live=true pattern=smpte num-buffers=5", TestPatternMode());
  uint64_t seen = 0;
  // A successful wait moves seen to the newest sample, perhaps several on; the loop ends once a
  // full second brings no newer frame.
  while (FramePoolWait(c.pool, &seen, 1000)) {
  }
  EXPECT_EQ(seen, 5u);
  FramePoolHandle handle;
  const uint32_t* words;
  uint64_t number = 0;
  ASSERT_TRUE(FramePoolCheckout(c.pool, &handle, &words, &number));
  EXPECT_EQ(number, 5u);
  // Stored row 239 is the picture's top row, so this word lies in the leftmost bar, white in the
  // smpte pattern.
  EXPECT_EQ(Primaries(words[239 * 320 + 22]), kWhite);
  EXPECT_TRUE(FramePoolCheckin(c.pool, handle));
  Stop(&c);
}

}  // namespace
