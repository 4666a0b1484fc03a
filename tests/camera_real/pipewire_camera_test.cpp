// The real camera library with stand-in PipeWire cameras (nodes made by
// standin_pipewire_camera, each a process of its own), on a private PipeWire
// session of the test's own (with_pipewire.sh), beside the plugin's V4L2-like
// stand-ins: how the nodes are listed and which camera they stand for, that
// every mode of a node delivers its picture, and what the library does and
// says when a node goes away and comes back, when PipeWire itself stops, and
// when another program holds the camera in another mode.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/dsvl_cameras.h"
#include "platform/dsvl.h"
#include "real/real_internal.h"
#include "real_camera_support.h"
#include "standin_frame_check.h"
#include "standin_picture.h"

namespace {

constexpr char kNoDialog[] =
    "<?xml version=\"1.0\"?><dsvl_input><camera show_format_dialog=\"false\"><pixel_format>"
    "<RGB32/></pixel_format></camera></dsvl_input>";

// A stand-in PipeWire camera's process, there (its node listed with its
// modes) once started, gone with its node once ended.
struct Node {
  pid_t pid = -1;

  bool Start(char letter, int returns = 0) {
    int out[2];
    if (pipe(out) != 0) return false;
    const std::string camera(1, letter), back = std::to_string(returns);
    pid = fork();
    if (pid == 0) {
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      // Its own complaints (PipeWire gone) are not the library's lines.
      int quiet = open("/dev/null", O_WRONLY);
      dup2(quiet, 2);
      execl(STANDIN_PIPEWIRE_CAMERA, STANDIN_PIPEWIRE_CAMERA, camera.c_str(), back.c_str(),
            (char*)nullptr);
      _exit(127);
    }
    close(out[1]);
    char said[16] = "";
    FILE* from = fdopen(out[0], "r");
    bool ready = from && std::fgets(said, sizeof said, from) && std::strcmp(said, "ready\n") == 0;
    if (from) std::fclose(from);
    return ready;
  }
  void End() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~Node() { End(); }
};

void PlugIn(const char* cameras) { setenv("MOZERIA_STANDIN_CAMERAS", cameras, 1); }

class PipeWireCameras : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("PIPEWIRE_PID")) GTEST_SKIP() << "not in a PipeWire session of its own";
    PlugIn("");
    if (MachineHasCamera()) GTEST_SKIP() << "this machine has a camera of its own";
  }
};

// The device monitor shows a node as GStreamer's PipeWire provider makes it,
// with the path of the device it stands for (api.v4l2.path) or none; the
// core then offers camera A once, through its node, under A's own name.
TEST_F(PipeWireCameras, NodesAreListedWithTheDeviceTheyStandFor) {
  Node p, r;
  ASSERT_TRUE(p.Start('P'));
  ASSERT_TRUE(r.Start('R'));
  PlugIn("A");
  struct Expected {
    const char* name;
    bool node;
    const char* path;
    size_t modes;
  } expected[] = {{"Stand-in Camera A", false, "/dev/video0", 8},
                  {"Stand-in Camera A (V4L2)", true, "/dev/video0", 4},
                  {"Stand-in Camera P", true, "", 9}};
  std::vector<GstDevice*> devices;
  std::vector<CameraMode> modes = ListCameraModes(&devices);
  ASSERT_EQ(devices.size(), std::size(expected));
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    GstDevice* device = nullptr;
    for (size_t i = 0; i < devices.size(); ++i)
      if (CameraName(devices[i]) == e.name) device = devices[i];
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(IsPipeWireNode(device), e.node);
    EXPECT_EQ(CameraDevicePath(device), e.path);
    EXPECT_EQ(CameraModesOf(device).size(), e.modes);
  }
  for (GstDevice* d : devices) gst_object_unref(d);

  ASSERT_TRUE(CameraListHold());
  std::vector<std::string> offered;
  for (const OfferedCamera& o : CamerasOffered(CamerasListed()))
    offered.push_back(o.name + (o.camera->pipeWire ? " through PipeWire" : ""));
  std::sort(offered.begin(), offered.end());
  EXPECT_EQ(offered, (std::vector<std::string>{"Stand-in Camera A through PipeWire",
                                               "Stand-in Camera P through PipeWire"}));
  CameraListLetGo();
}

// The camera list is let go (the dialog cancelled, the test pattern
// chosen, a camera that will not start) while PipeWire's graph changes, a
// capture's node coming and going: over and over, and the process stays
// sound. (GStreamer's PipeWire provider of Debian 12 corrupts the heap when
// it is stopped while its thread takes such news.)
TEST_F(PipeWireCameras, ListLetGoWhileNodesComeAndGoLeavesTheProcessSound) {
  Node p;
  ASSERT_TRUE(p.Start('P'));
  for (int round = 0; round < 60; ++round) {
    ASSERT_TRUE(CameraListHold());
    std::vector<CameraRef> listed = CamerasListed();
    ASSERT_EQ(listed.size(), 1u);
    CameraMode mode = ValidCameraModes(listed[0]->modes)[0];
    std::thread capture([camera = listed[0], mode] {  // holds its camera, as a build does
      std::string failure;
      CaptureOne(reinterpret_cast<GstDevice*>(camera->handle), mode, &failure);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(round % 6 * 10));
    listed.clear();
    CameraListLetGo();
    capture.join();
  }
}

// Each mode the nodes offer, chosen through the capture's caps, is the mode
// the node sends: its picture names the camera, format, size and rate.
TEST_F(PipeWireCameras, EveryOfferedModeDeliversItsPicture) {
  Node p, r;
  ASSERT_TRUE(p.Start('P'));
  ASSERT_TRUE(r.Start('R'));
  std::vector<GstDevice*> devices;
  std::vector<CameraMode> modes = ValidCameraModes(ListCameraModes(&devices));
  ASSERT_EQ(modes.size(), 13u);  // P's 9, R's 4
  for (const CameraMode& m : modes) {
    SCOPED_TRACE(CameraModeLabel(m));
    const char letter = m.cameraName == "Stand-in Camera P" ? 'P' : 'R';
    std::string failure;
    std::vector<uint32_t> frame = CaptureOne(devices[m.camera], m, &failure);
    EXPECT_TRUE(ShowsItsMode(frame, letter, m, failure));
  }
  for (GstDevice* d : devices) gst_object_unref(d);
}

// Standard error into a file of its own from now on, read as it grows, so
// that a test can wait for a line the camera thread writes when it will.
struct Said {
  char path[32] = "/tmp/pipewire_said_XXXXXX";
  int file = -1, before = -1;
  Said() {
    file = mkstemp(path);
    std::fflush(stderr);
    before = dup(2);
    dup2(file, 2);
  }
  ~Said() {
    std::fflush(stderr);
    dup2(before, 2);
    close(before);
    close(file);
    unlink(path);
  }
  std::string Now() const {
    std::string text;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(file, buffer, sizeof buffer, at)) > 0; at += n)
      text.append(buffer, (size_t)n);
    return text;
  }
  // Waits up to 10 s for the lines said so far to be `lines`.
  std::string Await(const std::string& lines) const {
    std::string text = Now();
    for (int tries = 0; tries < 100 && text != lines; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      text = Now();
    }
    return text;
  }
};

// A source started without the dialog on the preselected mode.
DSVL_VideoSource* StartSource(HRESULT* built, HRESULT* ran) {
  auto* s = new DSVL_VideoSource();  // never destroyed, like the program's
  *built = s->BuildGraphFromXMLString(kNoDialog);
  *ran = E_FAIL;
  if (SUCCEEDED(*built) && SUCCEEDED(s->EnableMemoryBuffer(3, 3))) *ran = s->Run();
  if (SUCCEEDED(*ran)) s->WaitForNextSample(2000);
  return s;
}

// How far the newest frame is from camera Q's picture, `returns` times back.
int WorstBlock(DSVL_VideoSource* s, int returns, int64_t* sample) {
  Held h;
  if (FAILED(s->CheckoutMemoryBuffer(&h.handle, &h.pixels, nullptr, nullptr, nullptr, &h.sample)))
    return 1000;
  const auto* words = reinterpret_cast<const uint32_t*>(h.pixels);
  std::string label = StandinLabel('Q', "YUY2", 320, 240, 30, 1, returns);
  int worst = StandinCompare(words + 239 * 320, 320, 240, -320, label).worstBlock;
  *sample = h.sample;
  s->CheckinMemoryBuffer(h.handle, false);
  return worst;
}

const std::string kStopped =
    "Mozeria: the camera \"Stand-in Camera Q\" stopped: the PipeWire stream was disconnected\n";
const std::string kBack = "Mozeria: the camera \"Stand-in Camera Q\" is back\n";

// Camera Q captured, until its stream goes.
class PipeWireStreamGoes : public PipeWireCameras {
 protected:
  Node q;
  Said said;  // from the build on
  DSVL_VideoSource* s = nullptr;
  int64_t last = 0;  // the sample the capture ended on

  // A source capturing Q, its first picture Q's; false when either fails.
  bool CaptureQ() {
    if (!q.Start('Q')) return false;
    HRESULT built, ran;
    s = StartSource(&built, &ran);
    return SUCCEEDED(ran) && WorstBlock(s, 0, &last) <= kSamePicture;
  }
  // Said once; the last frame stays, and no newer one comes.
  void ExpectStoppedWithItsLastPicture() {
    EXPECT_EQ(said.Await(kStopped), kStopped);
    EXPECT_LE(WorstBlock(s, 0, &last), kSamePicture);
    s->WaitForNextSample(0);                                  // this thread catches up...
    EXPECT_EQ(s->WaitForNextSample(300), DSVL_WAIT_TIMEOUT);  // ... and nothing newer comes
  }
};

// The node's process ends, and the node is made again: said once each, and
// its frames (BACK 1) fill the same buffers in the same mode, without a
// dialog.
TEST_F(PipeWireStreamGoes, NodeThatGoesAwayIsSaidStoppedAndResumesWhenItComesBack) {
  ASSERT_TRUE(CaptureQ());
  q.End();
  ExpectStoppedWithItsLastPicture();

  ASSERT_TRUE(q.Start('Q', 1));
  bool back = false;
  int64_t sample = 0;
  for (int tries = 0; tries < 100 && !back; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    back = WorstBlock(s, 1, &sample) <= kSamePicture;
  }
  EXPECT_TRUE(back) << "no frame of the node that came back";
  EXPECT_GT(sample, last);
  EXPECT_EQ(said.Await(kStopped + kBack), kStopped + kBack);
}

// PipeWire itself stops (its daemon ends): the stream is gone as it is when
// the node goes, and so is the line.
TEST_F(PipeWireStreamGoes, PipeWireThatStopsIsSaidStopped) {
  ASSERT_TRUE(CaptureQ());
  kill((pid_t)std::atoi(std::getenv("PIPEWIRE_PID")), SIGTERM);
  ExpectStoppedWithItsLastPicture();
}

// Another program holds camera P in NV12 1280 x 720; Mozeria's mode (the
// preselected YUY2 320 x 240) is not what the node runs in, so PipeWire
// links it in the running mode and the capture will not start: said once,
// with GStreamer's words, and no frames.
TEST_F(PipeWireCameras, CameraHeldInAnotherModeIsSaidNotToStart) {
  Node p;
  ASSERT_TRUE(p.Start('P'));
  // The other program, streaming once its sink has had a frame.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t other = fork();
  if (other == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execlp("gst-launch-1.0", "gst-launch-1.0", "-v", "pipewiresrc",
           "target-object=mozeria-standin-camera-P", "!",
           "video/x-raw,format=NV12,width=1280,height=720", "!", "fakesink", "silent=false",
           (char*)nullptr);
    _exit(127);
  }
  close(out[1]);
  FILE* from = fdopen(out[0], "r");
  char line[4096];
  bool streaming = false;
  while (!streaming && std::fgets(line, sizeof line, from))
    streaming = std::strstr(line, "last-message = chain") != nullptr;
  ASSERT_TRUE(streaming) << "gst-launch-1.0 did not stream";

  Said said;
  HRESULT built, ran;
  DSVL_VideoSource* s = StartSource(&built, &ran);
  EXPECT_GE(built, 0);
  EXPECT_EQ(ran, DSVL_E_CAMERA_REPORTED);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // nothing more comes
  EXPECT_EQ(said.Now(),
            "Mozeria: the camera \"Stand-in Camera P\" could not be started: Internal data "
            "stream error.\n");
  Held h;
  EXPECT_LT(s->CheckoutMemoryBuffer(&h.handle, &h.pixels, nullptr, nullptr, nullptr, nullptr), 0);
  kill(other, SIGTERM);
  std::fclose(from);  // it may still write; a closed pipe ends it too
  waitpid(other, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  // The plugin's cameras beside GStreamer's own, with a registry of its own.
  setenv("GST_PLUGIN_PATH", STANDIN_PLUGIN_DIR, 1);
  setenv("GST_REGISTRY", STANDIN_PLUGIN_DIR "/../standin-registry.bin", 1);
  gst_init(&argc, &argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
