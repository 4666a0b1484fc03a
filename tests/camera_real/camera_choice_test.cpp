// The camera library's choice of camera and mode, on the simulated device:
// which cameras count, the dialog's lines and preselection, the test pattern
// and the line that says why, cancel, a camera that will not open or start;
// what the device is told, and that the core gives back every camera
// reference it no longer needs.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dsvl.h"
#include "sim/camera_sim.h"
#include "sim/sim.h"

namespace {

constexpr char kDialog[] =
    "<?xml version=\"1.0\"?><dsvl_input><camera show_format_dialog=\"true\"><pixel_format>"
    "<RGB32/></pixel_format></camera></dsvl_input>";
constexpr char kNoDialog[] =
    "<?xml version=\"1.0\"?><dsvl_input><camera show_format_dialog=\"false\"><pixel_format>"
    "<RGB32/></pixel_format></camera></dsvl_input>";

constexpr char kNoCamera[] = "No camera was found; a test pattern is shown instead.\n";
constexpr char kTooSmall[] =
    "No camera offers 320 x 240 pixels or more; a test pattern is shown instead.\n";

struct Plugged {
  const char* name;
  const char* path;
  std::vector<sim::CameraOffer> modes;
};

const std::vector<Plugged> kTwoCameras = {
    {"Front", "/dev/video0", {{"MJPG", 640, 480, 30, 1}, {"YUY2", 640, 480, 30, 1},
                              {"YUY2", 320, 240, 15, 1}}},
    {"Back", "/dev/video1", {{"YUY2", 160, 120, 30, 1}, {"YUY2", 320, 240, 30, 1}}},
};
// Their dialog: by camera, then size, rate (highest first), raw before MJPG,
// the test pattern last; the smallest picture at its highest rate first.
const std::vector<std::string> kTwoCamerasLines = {
    "Front \u2014 YUY2 320 \u00D7 240 @ 15 fps", "Front \u2014 YUY2 640 \u00D7 480 @ 30 fps",
    "Front \u2014 MJPG 640 \u00D7 480 @ 30 fps", "Back \u2014 YUY2 320 \u00D7 240 @ 30 fps",
    "Test pattern \u2014 320 \u00D7 240 @ 30 fps"};
constexpr int kTwoCamerasPreselected = 3;

std::string Open(const std::string& line) { return "open " + line; }
const std::string kOpenPattern = Open("Test pattern \u2014 320 \u00D7 240 @ 30 fps");

// The source's life as the camera module leads it, up to Run; standard
// error from the build on.
struct Started {
  HRESULT built, ran;
  std::string said;
};
Started Start(const char* document) {
  testing::internal::CaptureStderr();
  auto* s = new DSVL_VideoSource();  // never destroyed, like the program's
  Started r{s->BuildGraphFromXMLString(document), E_FAIL, ""};
  if (SUCCEEDED(r.built) && SUCCEEDED(s->EnableMemoryBuffer(3, 3))) r.ran = s->Run();
  r.said = testing::internal::GetCapturedStderr();
  return r;
}

std::vector<int> PlugIn(const std::vector<Plugged>& cameras) {
  sim::CameraUnplugAll();
  std::vector<int> numbers;
  for (const Plugged& c : cameras) numbers.push_back(sim::CameraPlugIn(c.name, c.path, c.modes));
  return numbers;
}

TEST(CameraChoice, BuildTakesTheModeTheRulesAndTheUserChoose) {
  struct Case {
    const char* what;
    std::vector<Plugged> cameras;
    const char* document;
    int answer;        // the dialog's: a line, -1 cancel, or the preselected one
    const char* fail;  // a device step refused, or null
    HRESULT built;
    const char* said;
    std::vector<std::string> lines;  // the dialog's, none without one
    std::vector<std::string> actions;
  } cases[] = {
      {"no camera", {}, kDialog, sim::kDialogPreselected, nullptr, S_OK, kNoCamera, {},
       {"watch", kOpenPattern, "unwatch", "play"}},
      {"a camera offering nothing is none",
       {{"Empty", "/dev/video0", {}}}, kDialog, sim::kDialogPreselected, nullptr, S_OK,
       kNoCamera, {}, {"watch", kOpenPattern, "unwatch", "play"}},
      {"nothing of 320 x 240 or more",
       {{"Tiny", "/dev/video0", {{"YUY2", 160, 120, 30, 1}, {"MJPG", 320, 180, 30, 1},
                                 {"YUY2", 320, 240, 0, 1}}}},
       kDialog, sim::kDialogPreselected, nullptr, S_OK, kTooSmall, {},
       {"watch", kOpenPattern, "unwatch", "play"}},
      {"the preselected line", kTwoCameras, kDialog, sim::kDialogPreselected, nullptr, S_OK, "",
       kTwoCamerasLines, {"watch", Open(kTwoCamerasLines[3]), "play"}},
      {"another line", kTwoCameras, kDialog, 1, nullptr, S_OK, "", kTwoCamerasLines,
       {"watch", Open(kTwoCamerasLines[1]), "play"}},
      {"the test pattern's line", kTwoCameras, kDialog, 4, nullptr, S_OK, "", kTwoCamerasLines,
       {"watch", kOpenPattern, "unwatch", "play"}},
      {"cancel", kTwoCameras, kDialog, -1, nullptr, DSVL_E_CANCELLED, "", kTwoCamerasLines,
       {"watch", "unwatch"}},
      {"a line past the list is a cancel", kTwoCameras, kDialog, 5, nullptr, DSVL_E_CANCELLED,
       "", kTwoCamerasLines, {"watch", "unwatch"}},
      {"no dialog: the preselected mode", kTwoCameras, kNoDialog, 0, nullptr, S_OK, "", {},
       {"watch", Open(kTwoCamerasLines[3]), "play"}},
      {"a camera that will not open", kTwoCameras, kNoDialog, 0, "CaptureOpen",
       DSVL_E_CAMERA_REPORTED,
       "Mozeria: the camera \"Back\" could not be started: Device is busy\n", {},
       {"watch", Open(kTwoCamerasLines[3]), "unwatch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    sim::Reset();
    std::vector<int> cameras = PlugIn(c.cameras);
    sim::CameraSetDialogAnswer(c.answer);
    if (c.fail) sim::Fail(c.fail);
    Started s = Start(c.document);
    EXPECT_EQ(s.built, c.built);
    EXPECT_EQ(s.said, c.said);
    EXPECT_EQ(sim::CameraDialogLines(), c.lines);
    EXPECT_EQ(sim::CameraDialogPreselected(), c.lines.empty() ? -1 : kTwoCamerasPreselected);
    EXPECT_EQ(sim::CameraActions(), c.actions);
    EXPECT_EQ(s.ran, SUCCEEDED(s.built) ? S_OK : E_FAIL);
    // Only a camera's running capture keeps the list, and with it one
    // reference to each camera listed.
    bool watching = std::find(c.actions.begin(), c.actions.end(), "unwatch") == c.actions.end();
    for (int number : cameras) EXPECT_EQ(sim::CameraReferences(number), watching ? 1 : 0);
  }
}

// A camera found both as a V4L2 device and as a PipeWire node that stands
// for it (the node carries the device's path) is offered once, through the
// node, under the node's name without PipeWire's " (V4L2)"; the same name
// alone, another path or a node that offers nothing keeps both. The device
// offers YUY2 640 x 480, each node YUY2 320 x 240 and MJPG 640 x 480, so
// the lines tell whose modes are offered; the preselected line is opened.
TEST(CameraChoice, CameraListedTwiceIsOfferedOnceThroughItsNode) {
  const std::vector<sim::CameraOffer> deviceModes = {{"YUY2", 640, 480, 30, 1}};
  const std::vector<sim::CameraOffer> nodeModes = {{"YUY2", 320, 240, 30, 1},
                                                   {"MJPG", 640, 480, 30, 1}};
  struct Listing {
    bool node;
    const char* name;
    const char* path;
    bool offersNothing;
  };
  auto device = [](const std::string& name) {
    return name + " \u2014 YUY2 640 \u00D7 480 @ 30 fps";
  };
  auto node = [](const std::string& name) {
    return std::vector<std::string>{name + " \u2014 YUY2 320 \u00D7 240 @ 30 fps",
                                    name + " \u2014 MJPG 640 \u00D7 480 @ 30 fps"};
  };
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    all.push_back("Test pattern \u2014 320 \u00D7 240 @ 30 fps");
    return all;
  };
  struct Case {
    const char* what;
    std::vector<Listing> listed;
    std::vector<std::string> lines;
    int opened;  // the listing the preselected line opens
  } cases[] = {
      {"the device, then its node", {{false, "Front", "/dev/video0", false},
                                     {true, "Front (V4L2)", "/dev/video0", false}},
       join({node("Front")}), 1},
      {"the node, then its device", {{true, "Front (V4L2)", "/dev/video0", false},
                                     {false, "Front", "/dev/video0", false}},
       join({node("Front")}), 0},
      {"a node named otherwise keeps its name", {{false, "Front", "/dev/video0", false},
                                                 {true, "Front camera", "/dev/video0", false}},
       join({node("Front camera")}), 1},
      {"the same name without a path is two cameras", {{false, "Front", "/dev/video0", false},
                                                       {true, "Front", "", false}},
       join({{device("Front")}, node("Front")}), 1},
      {"a node of another device", {{false, "Front", "/dev/video0", false},
                                    {true, "Back (V4L2)", "/dev/video1", false}},
       join({{device("Front")}, node("Back (V4L2)")}), 1},
      {"a node that offers nothing", {{false, "Front", "/dev/video0", false},
                                      {true, "Front (V4L2)", "/dev/video0", true}},
       join({{device("Front")}}), 0},
      {"two devices, the second's node between them",
       {{false, "Front", "/dev/video0", false}, {true, "Back (V4L2)", "/dev/video1", false},
        {false, "Back", "/dev/video1", false}},
       join({{device("Front")}, node("Back")}), 1},
      {"a node alone keeps its whole name", {{true, "Front (V4L2)", "/dev/video0", false}},
       join({node("Front (V4L2)")}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    sim::CameraUnplugAll();
    std::vector<int> numbers;
    for (const Listing& l : c.listed) {
      const std::vector<sim::CameraOffer> none;
      const auto& modes = l.offersNothing ? none : l.node ? nodeModes : deviceModes;
      numbers.push_back(l.node ? sim::PipeWireNodePlugIn(l.name, l.path, modes)
                               : sim::CameraPlugIn(l.name, l.path, modes));
    }
    Started s = Start(kDialog);
    EXPECT_EQ(s.built, S_OK);
    EXPECT_EQ(sim::CameraDialogLines(), c.lines);
    const int preselected = sim::CameraDialogPreselected();
    ASSERT_GE(preselected, 0);
    EXPECT_EQ(sim::CameraActions()[1], Open(c.lines[preselected]));
    EXPECT_EQ(sim::CameraLastOpened(), numbers[c.opened]);
  }
}

// A capture that opens but will not start: said once with the device's
// words, the capture closed, the list let go; Run fails, and a second Run
// does not try again.
TEST(CameraChoice, CaptureThatWillNotStartIsSaidAndClosed) {
  struct Case {
    const char* what;
    std::vector<Plugged> cameras;
    const char* said;
    std::vector<std::string> actions;
  } cases[] = {
      {"a camera", kTwoCameras,
       "Mozeria: the camera \"Back\" could not be started: Device is busy\n",
       {"watch", Open(kTwoCamerasLines[3]), "play", "close", "unwatch"}},
      {"the test pattern", {},
       "No camera was found; a test pattern is shown instead.\n"
       "Mozeria: the camera \"Test pattern\" could not be started: Device is busy\n",
       {"watch", kOpenPattern, "unwatch", "play", "close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim::Reset();
    sim::Reset();
    std::vector<int> cameras = PlugIn(c.cameras);
    sim::Fail("CapturePlay", 1);
    testing::internal::CaptureStderr();
    auto* s = new DSVL_VideoSource();
    ASSERT_EQ(s->BuildGraphFromXMLString(kNoDialog), S_OK);
    ASSERT_EQ(s->EnableMemoryBuffer(3, 3), S_OK);
    EXPECT_EQ(s->Run(), DSVL_E_CAMERA_REPORTED);
    EXPECT_EQ(s->Run(), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
    EXPECT_EQ(sim::CameraActions(), c.actions);
    for (int number : cameras) EXPECT_EQ(sim::CameraReferences(number), 0);
  }
}

}  // namespace
