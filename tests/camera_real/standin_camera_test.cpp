// The real camera library with stand-in cameras (tests/support/standin_camera,
// our test plugin, loaded by main below): what the device monitor
// lists, which modes are offered in which order, that every offered mode
// delivers its camera's picture, and what the library does and says when a
// camera is busy, ends, or is unplugged and comes back, once or a hundred
// times. Each test runs in a process of its own, as the program would: a
// started device monitor keeps the cameras it was shown.
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "real/real_internal.h"
#include "platform/dsvl.h"
#include "real_camera_support.h"
#include "standin_frame_check.h"
#include "standin_picture.h"

namespace {

constexpr char kNoDialog[] =
    "<?xml version=\"1.0\"?><dsvl_input><camera show_format_dialog=\"false\"><pixel_format>"
    "<RGB32/></pixel_format></camera></dsvl_input>";

void PlugIn(const char* cameras) { setenv("MOZERIA_STANDIN_CAMERAS", cameras, 1); }

class StandinCameras : public ::testing::Test {
 protected:
  void SetUp() override {
    PlugIn("");
    if (MachineHasCamera()) GTEST_SKIP() << "this machine has a camera of its own";
  }
};

std::string Property(GstDevice* device, const char* name) {
  GstStructure* properties = gst_device_get_properties(device);
  const char* value = properties ? gst_structure_get_string(properties, name) : nullptr;
  std::string text = value ? value : "";
  if (properties) gst_structure_free(properties);
  return text;
}

// The plugin itself, as the device monitor shows it: V4L2-like webcams with
// their caps as listed, unusable ones included.
TEST_F(StandinCameras, DeviceMonitorListsThemAsV4l2Webcams) {
  PlugIn("DABCEFG");
  GstDeviceMonitor* monitor = gst_device_monitor_new();
  gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
  GList* found = gst_device_monitor_get_devices(monitor);
  struct Expected {
    const char* name;
    const char* path;
    guint structures;
  } expected[] = {
      {"Stand-in Camera D", "/dev/video3", 1}, {"Stand-in Camera A", "/dev/video0", 4},
      {"Stand-in Camera B", "/dev/video1", 6}, {"Stand-in Camera C", "/dev/video2", 3},
      {"Stand-in Camera E", "/dev/video4", 1}, {"Stand-in Camera F", "/dev/video5", 1},
      {"Stand-in Camera G", "/dev/video6", 1},
  };
  ASSERT_EQ(g_list_length(found), std::size(expected));
  int i = 0;
  for (GList* l = found; l; l = l->next, ++i) {
    GstDevice* device = GST_DEVICE(l->data);
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(CameraName(device), expected[i].name);
    EXPECT_TRUE(gst_device_has_classes(device, "Video/Source"));
    EXPECT_EQ(Property(device, "device.api"), "v4l2");
    EXPECT_EQ(Property(device, "device.path"), expected[i].path);
    EXPECT_EQ(CameraDevicePath(device), expected[i].path);
    GstCaps* caps = gst_device_get_caps(device);
    EXPECT_EQ(gst_caps_get_size(caps), expected[i].structures);
    gst_caps_unref(caps);
  }
  g_list_free_full(found, gst_object_unref);
  gst_object_unref(monitor);
}

// The dialog's lines: the usable modes, by camera in the machine's order,
// then size, rate (highest first), raw before MJPG; 160 x 120, H.264 and
// DMABuf are left out, and camera C has nothing usable. The preselection is
// the smallest picture at its highest rate, though another camera comes
// first.
TEST_F(StandinCameras, ModesAreOfferedInOrderWithTheSmallestPreselected) {
  PlugIn("DABC");
  std::vector<GstDevice*> devices;
  std::vector<CameraMode> modes = ValidCameraModes(ListCameraModes(&devices));
  std::vector<std::string> labels;
  for (const CameraMode& m : modes) labels.push_back(CameraModeLabel(m));
  const std::vector<std::string> expected = {
      "Stand-in Camera D \u2014 YUY2 640 \u00D7 480 @ 30 fps",
      "Stand-in Camera A \u2014 YUY2 320 \u00D7 240 @ 30 fps",
      "Stand-in Camera A \u2014 YUY2 320 \u00D7 240 @ 15 fps",
      "Stand-in Camera A \u2014 YUY2 640 \u00D7 480 @ 30 fps",
      "Stand-in Camera A \u2014 YUY2 640 \u00D7 480 @ 15 fps",
      "Stand-in Camera A \u2014 YUY2 1280 \u00D7 720 @ 30 fps",
      "Stand-in Camera A \u2014 YUY2 1280 \u00D7 720 @ 15 fps",
      "Stand-in Camera B \u2014 NV12 320 \u00D7 240 @ 30 fps",
      "Stand-in Camera B \u2014 BGRx 640 \u00D7 480 @ 30 fps",
      "Stand-in Camera B \u2014 NV12 640 \u00D7 480 @ 30 fps",
      "Stand-in Camera B \u2014 MJPG 640 \u00D7 480 @ 30 fps",
      "Stand-in Camera B \u2014 NV12 800 \u00D7 600 @ 30 fps",
      "Stand-in Camera B \u2014 NV12 1280 \u00D7 720 @ 30 fps",
      "Stand-in Camera B \u2014 MJPG 1280 \u00D7 720 @ 30 fps",
  };
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(PreselectedCameraMode(modes), 1);
  for (GstDevice* d : devices) gst_object_unref(d);
}

// Every offered mode delivers its camera's picture at the mode's size, in
// BGRx words; the busy camera fails with its own words.
TEST_F(StandinCameras, EveryOfferedModeDeliversItsPicture) {
  PlugIn("DAB");
  std::vector<GstDevice*> devices;
  std::vector<CameraMode> modes = ValidCameraModes(ListCameraModes(&devices));
  ASSERT_FALSE(modes.empty());
  for (const CameraMode& m : modes) {
    SCOPED_TRACE(CameraModeLabel(m));
    std::string failure;
    char letter = m.cameraName.back();
    std::vector<uint32_t> frame = CaptureOne(devices[m.camera], m, &failure);
    if (letter == 'D') {
      EXPECT_TRUE(frame.empty());
      EXPECT_EQ(failure, "Device is busy");
      continue;
    }
    EXPECT_TRUE(ShowsItsMode(frame, letter, m, failure));
  }
  for (GstDevice* d : devices) gst_object_unref(d);
}

// A source with these cameras plugged in, started without the dialog on the
// preselected mode; standard error is captured from the build on.
DSVL_VideoSource* StartSource(const char* cameras, HRESULT* built, HRESULT* ran) {
  PlugIn(cameras);
  testing::internal::CaptureStderr();
  auto* s = new DSVL_VideoSource();  // never destroyed, like the program's
  *built = s->BuildGraphFromXMLString(kNoDialog);
  *ran = E_FAIL;
  if (SUCCEEDED(*built) && SUCCEEDED(s->EnableMemoryBuffer(3, 3))) *ran = s->Run();
  // Frames start flowing with Run, and the first may come a moment after it
  // returns (on a loaded machine, some milliseconds).
  if (SUCCEEDED(*ran)) s->WaitForNextSample(2000);
  return s;
}

// The picture difference of the newest frame from camera `letter`'s
// 320 x 240 picture, `returns` times back.
int WorstBlock(DSVL_VideoSource* s, char letter, int returns, int64_t* sample) {
  Held h;
  if (FAILED(s->CheckoutMemoryBuffer(&h.handle, &h.pixels, nullptr, nullptr, nullptr, &h.sample)))
    return 1000;
  const auto* words = reinterpret_cast<const uint32_t*>(h.pixels);
  std::string label = StandinLabel(letter, "YUY2", 320, 240, 30, 1, returns);
  int worst = StandinCompare(words + 239 * 320, 320, 240, -320, label).worstBlock;
  *sample = h.sample;
  s->CheckinMemoryBuffer(h.handle, false);
  return worst;
}

TEST_F(StandinCameras, CameraWithoutUsableModesGivesTheTestPattern) {
  HRESULT built, ran;
  DSVL_VideoSource* s = StartSource("C", &built, &ran);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "No camera offers 320 x 240 pixels or more; a test pattern is shown instead.\n");
  EXPECT_GE(ran, 0);
  LONG w = 0, h = 0;
  EXPECT_GE(s->GetCurrentMediaFormat(&w, &h, nullptr, nullptr), 0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

// Busy when the stream starts (a failed state change: D), or only once the
// format is set, from the streaming thread (as V4L2 finds it: G): either way
// one line, and no frames. Each camera in a process of its own, as the
// program would meet it: the device monitor, once started, runs on.
class BusyStandinCamera : public StandinCameras, public testing::WithParamInterface<const char*> {};

TEST_P(BusyStandinCamera, IsSaidOnceWithItsReason) {
  const char* camera = GetParam();
  HRESULT built, ran;
  DSVL_VideoSource* s = StartSource(camera, &built, &ran);
  EXPECT_GE(built, 0);  // opening works; starting the stream does not
  EXPECT_EQ(ran, DSVL_E_CAMERA_REPORTED);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // nothing more comes
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            std::string("Mozeria: the camera \"Stand-in Camera ") + camera +
                "\" could not be started: Device is busy\n");
  Held h;
  EXPECT_LT(s->CheckoutMemoryBuffer(&h.handle, &h.pixels, nullptr, nullptr, nullptr, nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(StandinCameras, BusyStandinCamera, testing::Values("D", "G"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// End of stream: said once, the last frame stays, no new ones come.
TEST_F(StandinCameras, CameraThatEndsLeavesItsLastFrame) {
  HRESULT built, ran;
  DSVL_VideoSource* s = StartSource("F", &built, &ran);
  ASSERT_GE(ran, 0);
  int64_t first = 0, last = 0;
  EXPECT_LE(WorstBlock(s, 'F', 0, &first), kSamePicture);
  std::this_thread::sleep_for(std::chrono::milliseconds(1800));  // it ends after a second
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Mozeria: the camera \"Stand-in Camera F\" stopped: end of stream\n");
  EXPECT_LE(WorstBlock(s, 'F', 0, &last), kSamePicture);
  EXPECT_GT(last, first);
  EXPECT_EQ(s->WaitForNextSample(0), DSVL_WAIT_NEW_SAMPLE);  // this thread catches up...
  EXPECT_EQ(s->WaitForNextSample(300), DSVL_WAIT_TIMEOUT);    // ... and nothing newer comes
  int64_t again = 0;
  WorstBlock(s, 'F', 0, &again);
  EXPECT_EQ(again, last);
}

// Unplugged after a second and back a second later: said twice, and the
// same buffers fill again, now with the picture of the camera that came
// back, in the same mode, without a dialog.
TEST_F(StandinCameras, UnpluggedCameraResumesWhenItComesBack) {
  HRESULT built, ran;
  DSVL_VideoSource* s = StartSource("E", &built, &ran);
  ASSERT_GE(ran, 0);
  int64_t sample = 0, before = 0;
  EXPECT_LE(WorstBlock(s, 'E', 0, &before), kSamePicture);
  bool back = false;
  for (int tries = 0; tries < 100 && !back; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    back = WorstBlock(s, 'E', 1, &sample) <= kSamePicture;
  }
  EXPECT_TRUE(back) << "no frame of the camera that came back";
  EXPECT_GT(sample, before);
  EXPECT_EQ(s->WaitForNextSample(1000), DSVL_WAIT_NEW_SAMPLE);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Mozeria: the camera \"Stand-in Camera E\" stopped: Could not read from resource.\n"
            "Mozeria: the camera \"Stand-in Camera E\" is back\n");
  LONG w = 0, h = 0;
  ASSERT_GE(s->GetCurrentMediaFormat(&w, &h, nullptr, nullptr), 0);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
}

// What the process holds: its open files, and its resident memory.
int OpenFiles() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* entry = readdir(dir)) n += entry->d_name[0] != '.';
    closedir(dir);
  }
  return n - 1;  // the listing's own
}
long ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = false;  // the sanitizer's keeps what is freed a while
#elif MOZERIA_EMULATED
// A cross build's tests run under an emulator, whose own memory is in the count.
constexpr bool kOwnAllocator = false;
#else
constexpr bool kOwnAllocator = true;
#endif

// A camera that is unplugged every 12 frames and back 30 ms later, a hundred
// times: each return is said and its own picture arrives in the same
// buffers, and every return lets go of what the one before held: the open
// files stay as they were once settled, and the memory too (outside the
// sanitizers, which own the allocator).
TEST_F(StandinCameras, CameraThatFlapsAHundredTimesLeavesNothingBehind) {
  constexpr int kReturns = 100, kSettled = 10;
  HRESULT built, ran;
  DSVL_VideoSource* s = StartSource("H", &built, &ran);
  ASSERT_GE(ran, 0);
  int returned = 0;  // the latest return whose picture arrived
  int filesSettled = 0;
  long residentSettled = 0;
  std::vector<uint32_t> frame(320 * 240);
  auto picture = [&](int returns) {
    return StandinCompare(frame.data() + 239 * 320, 320, 240, -320,
                          StandinLabel('H', "YUY2", 320, 240, 60, 1, returns))
               .worstBlock <= kSamePicture;
  };
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  // A return's frames may arrive before its line is written; the next
  // return's come only after it, as one thread does both in turn.
  int filesAfter = 0;
  long residentAfter = 0;
  while (returned <= kReturns && std::chrono::steady_clock::now() < limit) {
    if (s->WaitForNextSample(1000) != DSVL_WAIT_NEW_SAMPLE) continue;
    Held h;
    if (FAILED(s->CheckoutMemoryBuffer(&h.handle, &h.pixels, nullptr, nullptr, nullptr, nullptr)))
      continue;
    std::memcpy(frame.data(), h.pixels, frame.size() * 4);
    s->CheckinMemoryBuffer(h.handle, false);
    if (picture(returned)) continue;
    ASSERT_TRUE(picture(returned + 1)) << "after return " << returned
                                       << ", the picture of neither it nor the next";
    if (++returned == kSettled) {
      filesSettled = OpenFiles();
      residentSettled = ResidentBytes();
    } else if (returned == kReturns) {
      filesAfter = OpenFiles();
      residentAfter = ResidentBytes();
    }
  }
  ASSERT_EQ(returned, kReturns + 1);
  std::printf("open files %d, resident %.1f MB after %d returns; %d, %.1f MB after %d\n",
              filesSettled, residentSettled / 1e6, kSettled, filesAfter, residentAfter / 1e6,
              kReturns);
  const int files = filesAfter;
  const long resident = residentAfter;
  std::string said = testing::internal::GetCapturedStderr();
  const std::string stopped =
      "Mozeria: the camera \"Stand-in Camera H\" stopped: Could not read from resource.\n";
  const std::string back = "Mozeria: the camera \"Stand-in Camera H\" is back\n";
  std::string expected;
  for (int i = 0; i < kReturns; ++i) expected += stopped + back;
  EXPECT_EQ(said.substr(0, expected.size()), expected);
  EXPECT_LE(files, filesSettled + 2) << "open files: " << filesSettled << " after " << kSettled
                                     << " returns, " << files << " after " << kReturns;
  if (kOwnAllocator) {
    EXPECT_LT(resident - residentSettled, 4L << 20)
        << "resident bytes: " << residentSettled << " after " << kSettled << " returns, "
        << resident << " after " << kReturns;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Our plugin beside GStreamer's own, with a registry of its own.
  setenv("GST_PLUGIN_PATH", STANDIN_PLUGIN_DIR, 1);
  setenv("GST_REGISTRY", STANDIN_PLUGIN_DIR "/../standin-registry.bin", 1);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
