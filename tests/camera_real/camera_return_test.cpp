// A running camera that stops, and comes back, on the simulated device: what
// the user is told and how often, which listings count as the camera's
// return (the same path, or else the same name, and only after the end), a
// return that still will not start and the next one, whether frames reach
// the source in the end, and that the core keeps no reference to a camera
// that is gone. The core's camera thread acts on each report; every step
// waits until it has.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dsvl.h"
#include "sim/camera_sim.h"
#include "sim/sim.h"

namespace {

constexpr char kNoDialog[] =
    "<?xml version=\"1.0\"?><dsvl_input><camera show_format_dialog=\"false\"><pixel_format>"
    "<RGB32/></pixel_format></camera></dsvl_input>";

// The camera sim::Reset plugs in.
constexpr char kName[] = "Simulated Camera";
constexpr char kPath[] = "/dev/video0";
const std::vector<sim::CameraOffer> kModes = {{"YUY2", 320, 240, 30, 1}};

std::string Stopped(const std::string& reason, const std::string& name = kName) {
  return "Mozeria: the camera \"" + name + "\" stopped: " + reason + "\n";
}
std::string Back(const std::string& name = kName) {
  return "Mozeria: the camera \"" + name + "\" is back\n";
}
std::string Refused() {
  return std::string("Mozeria: the camera \"") + kName + "\" could not be started: Device is busy\n";
}

enum Kind {
  kEnd,         // the capture stops with `text` as its reason
  kUnplug,      // the camera listed last is pulled out
  kBack,        // ... and plugged in again, a new listing of it
  kPlugIn,      // another camera, `text` "name path"
  kRefuseOpen,  // the next open of a capture is refused
  kRefusePlay,  // the next start of one
};
struct Step {
  Kind kind;
  const char* text;
};

TEST(CameraReturn, StopsAndReturnsAreSaidOnceEachAndCaptureResumes) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::string said;  // after the start
    bool delivering;   // a frame pushed at the end reaches the source
  } cases[] = {
      {"an end", {{kEnd, "gone"}}, Stopped("gone"), false},
      {"an end said twice is said once", {{kEnd, "gone"}, {kEnd, "again"}}, Stopped("gone"),
       false},
      {"unplugged and back", {{kEnd, "gone"}, {kUnplug, ""}, {kBack, ""}},
       Stopped("gone") + Back(), true},
      {"listed again before the end: not its return",
       {{kBack, ""}, {kEnd, "gone"}}, Stopped("gone"), false},
      {"the same name at another path", {{kEnd, "gone"}, {kPlugIn, "Simulated Camera /dev/video9"}},
       Stopped("gone") + Back(), true},
      {"another name at the same path", {{kEnd, "gone"}, {kPlugIn, "Renamed /dev/video0"}},
       Stopped("gone") + Back(), true},
      {"another camera", {{kEnd, "gone"}, {kPlugIn, "Other /dev/video1"}}, Stopped("gone"),
       false},
      {"a return that will not open, then the next",
       {{kEnd, "gone"}, {kRefuseOpen, ""}, {kBack, ""}, {kBack, ""}},
       Stopped("gone") + Refused() + Back(), true},
      {"a return that will not start, then the next",
       {{kEnd, "gone"}, {kRefusePlay, ""}, {kBack, ""}, {kBack, ""}},
       Stopped("gone") + Refused() + Back(), true},
      {"twice gone, twice back",
       {{kEnd, "gone"}, {kUnplug, ""}, {kBack, ""}, {kEnd, "end of stream"}, {kUnplug, ""},
        {kBack, ""}},
       Stopped("gone") + Back() + Stopped("end of stream") + Back(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    sim::Reset();
    auto* s = new DSVL_VideoSource();  // never destroyed, like the program's
    ASSERT_EQ(s->BuildGraphFromXMLString(kNoDialog), S_OK);
    ASSERT_EQ(s->EnableMemoryBuffer(3, 3), S_OK);
    ASSERT_EQ(s->Run(), S_OK);
    std::vector<int> listed = {0};
    testing::internal::CaptureStderr();
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case kEnd: sim::CameraEnd(step.text); break;
        case kUnplug: sim::CameraUnplug(listed.back()); break;
        case kBack: listed.push_back(sim::CameraPlugBackIn(listed.back())); break;
        case kPlugIn: {
          std::string text = step.text;
          size_t blank = text.rfind(' ');
          listed.push_back(sim::CameraPlugIn(text.substr(0, blank).c_str(),
                                             text.substr(blank + 1).c_str(), kModes));
          break;
        }
        case kRefuseOpen: sim::Fail("CaptureOpen", 1); break;
        case kRefusePlay: sim::Fail("CapturePlay", 1); break;
      }
      sim::CameraSettle();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);

    std::vector<Pixel32> frame(320 * 240, 0x00112233u);
    s->WaitForNextSample(0);  // this thread has seen every frame so far
    sim::CameraPushFrame(frame.data());
    EXPECT_EQ(s->WaitForNextSample(0) == DSVL_WAIT_NEW_SAMPLE, c.delivering);

    // The core holds each camera still plugged in once (the list), and none
    // that is gone, whatever it tried to open.
    sim::CameraUnplug(listed.front());
    sim::CameraSettle();
    EXPECT_EQ(sim::CameraReferences(listed.front()), 0);
  }
}

// A camera taken through its PipeWire node comes back through a node: its
// device listed again first is not its return (it is offered through the
// node while both are there), the node is, found by the device's path or
// else by its name. A camera taken as a device may come back as a node.
TEST(CameraReturn, CameraTakenThroughPipeWireComesBackThroughPipeWire) {
  // Alone, a node keeps its whole name.
  const std::string kNodeName = std::string(kName) + " (V4L2)";
  enum Listed { kDevice, kNode, kNodeOfTheName, kNodeElsewhere };
  struct Case {
    const char* what;
    Listed taken;                 // the listing the build takes (alone on the machine)
    std::vector<Listed> returns;  // listed, in turn, after the end
    std::string said;
    int resumedFrom;  // which of `returns` the capture opened again, -1 none
  } cases[] = {
      {"the node, then its device, then the node", kNode, {kDevice, kNode},
       Stopped("gone", kNodeName) + Back(kNodeName), 1},
      {"the node by its name alone", kNode, {kNodeOfTheName},
       Stopped("gone", kNodeName) + Back(kNodeName), 0},
      {"a node of another camera", kNode, {kNodeElsewhere}, Stopped("gone", kNodeName), -1},
      {"the device, then its node", kDevice, {kNode, kDevice}, Stopped("gone") + Back(), 0},
  };
  auto plugIn = [&](Listed l) {
    switch (l) {
      case kDevice: return sim::CameraPlugIn(kName, kPath, kModes);
      case kNode: return sim::PipeWireNodePlugIn(kNodeName.c_str(), kPath, kModes);
      case kNodeOfTheName: return sim::PipeWireNodePlugIn(kNodeName.c_str(), "", kModes);
      case kNodeElsewhere: return sim::PipeWireNodePlugIn("Other (V4L2)", "/dev/video1", kModes);
    }
    return -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    sim::CameraUnplugAll();
    int taken = plugIn(c.taken);
    auto* s = new DSVL_VideoSource();
    ASSERT_EQ(s->BuildGraphFromXMLString(kNoDialog), S_OK);
    ASSERT_EQ(s->EnableMemoryBuffer(3, 3), S_OK);
    ASSERT_EQ(s->Run(), S_OK);
    ASSERT_EQ(sim::CameraLastOpened(), taken);
    testing::internal::CaptureStderr();
    sim::CameraEnd("gone");
    sim::CameraUnplug(taken);
    sim::CameraSettle();
    std::vector<int> listed;
    for (Listed l : c.returns) {
      listed.push_back(plugIn(l));
      sim::CameraSettle();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(sim::CameraLastOpened(), c.resumedFrom < 0 ? taken : listed[c.resumedFrom]);
  }
}

// The test pattern stops like a camera, but nothing is its return.
TEST(CameraReturn, TestPatternThatStopsIsSaidAndNeverResumed) {
  sim::Reset();
  sim::Reset();
  sim::CameraUnplugAll();
  testing::internal::CaptureStderr();
  auto* s = new DSVL_VideoSource();
  ASSERT_EQ(s->BuildGraphFromXMLString(kNoDialog), S_OK);
  ASSERT_EQ(s->EnableMemoryBuffer(3, 3), S_OK);
  ASSERT_EQ(s->Run(), S_OK);
  sim::CameraEnd("end of stream");
  sim::CameraSettle();
  int camera = sim::CameraPlugIn("Test pattern", kPath, kModes);
  sim::CameraSettle();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "No camera was found; a test pattern is shown instead.\n"
            "Mozeria: the camera \"Test pattern\" stopped: end of stream\n");
  EXPECT_EQ(sim::CameraActions(), (std::vector<std::string>{
                                      "watch", "open Test pattern \u2014 320 \u00D7 240 @ 30 fps",
                                      "unwatch", "play", "close"}));
  EXPECT_EQ(sim::CameraReferences(camera), 0);  // nobody listens
}

}  // namespace
