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
