#include <string>
#include <vector>

#include "camera/camera.h"
#include "camera_fixture.h"
#include "platform/dsvl.h"

namespace {

// What a successful start asks of the platform, in order.
const std::vector<std::string> kStartCalls = {
    "CoInitialize",  "DSVL_VideoSource", "BuildGraphFromXMLString",
    "GetCurrentMediaFormat", "GetCurrentMediaFormat+pixelFormat",
    "EnableMemoryBuffer", "Run", "CreateThread", "CreateThread"};

TEST_F(CameraTest, StartMakesItsCallsInOrderWithTheFixedDocument) {
  ASSERT_TRUE(CameraStart());
  EXPECT_EQ(sim::CallNames(), kStartCalls);
  EXPECT_STREQ(sim::CameraLastDocument(),
               "<?xml version=\"1.0\"?><dsvl_input><camera show_format_dialog=\"true\">"
               "<pixel_format><RGB32/></pixel_format></camera></dsvl_input>");
  for (int i = 0; i < sim::CallCount(); ++i) {
    const sim::Call& c = sim::CallAt(i);
    if (std::string(c.name) == "EnableMemoryBuffer") {
      EXPECT_EQ(c.a, 3);
      EXPECT_EQ(c.b, 3);
    }
  }
  // The holders get their hold times as their argument: 30 ms, then 157 ms.
  std::vector<int64_t> holds;
  for (int i = 0; i < sim::CallCount(); ++i)
    if (std::string(sim::CallAt(i).name) == "CreateThread") holds.push_back(sim::CallAt(i).a);
  EXPECT_EQ(holds, (std::vector<int64_t>{30, 157}));
}

// A start stops at the first failing step with false: no later call, no
// thread; and the grab then finds no buffer even when frames are there.
TEST_F(CameraTest, StartStopsAtTheFirstFailingStep) {
  const char* failing[] = {"BuildGraphFromXMLString", "GetCurrentMediaFormat",
                           "GetCurrentMediaFormat+pixelFormat", "EnableMemoryBuffer", "Run"};
  for (const char* name : failing) {
    SCOPED_TRACE(name);
    sim::Reset();
    sim::Fail(name);
    EXPECT_FALSE(CameraStart());
    size_t made = 0;
    while (kStartCalls[made] != name) ++made;
    EXPECT_EQ(sim::CallNames(), std::vector<std::string>(kStartCalls.begin(),
                                                          kStartCalls.begin() + made + 1));
    EXPECT_EQ(sim::CountOf("CreateThread"), 0);

    std::vector<Pixel32> frame = BottomUpFrame(320, 240);
    sim::CameraPushFrame(frame.data());
    GrabFrame();
    EXPECT_TRUE(SlotUntouched());
  }
}

// Frames smaller than the 320 x 240 crop are refused at start, so the grab
// never reads outside one.
TEST_F(CameraTest, StartRefusesFramesSmallerThanTheCrop) {
  struct Case {
    int width, height;
    bool started;
  } cases[] = {{320, 240, true}, {640, 480, true}, {1280, 720, true}, {319, 240, false},
               {320, 239, false}, {160, 120, false}, {0, 0, false},    {-320, -240, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    sim::Reset();
    MarkSlot();
    sim::CameraSetFormat(c.width, c.height, 30);
    EXPECT_EQ(CameraStart(), c.started);
    EXPECT_EQ(sim::CountOf("Run"), c.started ? 1 : 0);
    EXPECT_EQ(sim::CountOf("CreateThread"), c.started ? 2 : 0);
    if (c.started) continue;
    // Even a frame pushed at that size is never read.
    std::vector<Pixel32> frame(c.width > 0 && c.height > 0 ? (size_t)c.width * c.height : 1);
    sim::CameraPushFrame(frame.data());
    GrabFrame();
    EXPECT_TRUE(SlotUntouched());
  }
}

// What the program tells the user of a failed start: the library's own
// account when it gave one (then nothing), a cancelled dialog, or the plain
// failure.
TEST_F(CameraTest, FailureSaysWhatTheLibraryLeftUnsaid) {
  struct Case {
    const char* step;
    HRESULT result;
    const char* told;  // null: nothing more to say
  } cases[] = {
      {"BuildGraphFromXMLString", DSVL_E_CANCELLED, "no camera was chosen"},
      {"BuildGraphFromXMLString", DSVL_E_CAMERA_REPORTED, nullptr},
      {"BuildGraphFromXMLString", E_FAIL, "the camera could not be started"},
      {"Run", DSVL_E_CAMERA_REPORTED, nullptr},
      {"Run", E_FAIL, "the camera could not be started"},
      {"EnableMemoryBuffer", (HRESULT)0x8007000Eu, "the camera could not be started"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.step << " " << std::hex << c.result);
    sim::Reset();
    sim::CameraSetFailure(c.result);
    sim::Fail(c.step);
    EXPECT_FALSE(CameraStart());
    if (c.told)
      EXPECT_STREQ(CameraFailure(), c.told);
    else
      EXPECT_EQ(CameraFailure(), nullptr);
  }
  // Frames too small for the crop are the program's own refusal.
  sim::Reset();
  sim::CameraSetFormat(160, 120, 30);
  EXPECT_FALSE(CameraStart());
  EXPECT_STREQ(CameraFailure(), "the camera could not be started");
}

}  // namespace
