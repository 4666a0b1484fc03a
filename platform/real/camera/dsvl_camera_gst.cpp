// The camera device over GStreamer: the build picks the camera and mode (the
// format dialog, or the test pattern when there is no camera) and opens its
// capture (dsvl_capture_gst.h), which copies each frame into the source's
// pool; the run starts it and watches the camera from then on.
//
// The process may end while other threads wait inside a capture and its
// pipeline streams, so nothing here is ever destroyed.
#include <cstdio>

#include "core/device.h"
#include "real/real_internal.h"
#include "platform/dsvl.h"

struct device::CaptureSource {
  CameraCapture capture;
};

namespace {

// Picks the mode to capture; false when the user cancels.
bool ChooseMode(bool showDialog, CameraMode* mode, GstDevice** device) {
  std::vector<GstDevice*> devices;
  std::vector<CameraMode> offered = ListCameraModes(&devices);
  std::vector<CameraMode> modes = ValidCameraModes(offered);
  *device = nullptr;
  if (modes.empty()) {
    if (devices.empty())
      std::fprintf(stderr, "No camera was found; a test pattern is shown instead.\n");
    else
      std::fprintf(stderr, "No camera offers 320 x 240 pixels or more; a test pattern is shown instead.\n");
    *mode = TestPatternMode();
    return true;
  }
  int chosen = PreselectedCameraMode(modes);
  if (showDialog) {
    std::vector<std::string> lines;
    for (const CameraMode& m : modes) lines.push_back(CameraModeLabel(m));
    lines.push_back(CameraModeLabel(TestPatternMode()));
    chosen = FormatDialogRun(lines, chosen);
    if (chosen < 0) return false;
  }
  if (chosen == (int)modes.size()) {
    *mode = TestPatternMode();
  } else {
    *mode = modes[chosen];
    *device = devices[mode->camera];
  }
  return true;  // the cameras not chosen stay referenced: never released, like the source
}

}  // namespace

HRESULT device::CaptureBuild(const char*, const DsvlConfig& config, FrameTarget* target,
                             CaptureSource** built, CaptureFormat* format) {
  if (!gst_init_check(nullptr, nullptr, nullptr)) return E_FAIL;

  CameraMode mode;
  GstDevice* camera;
  if (!ChooseMode(config.showFormatDialog, &mode, &camera)) return DSVL_E_CANCELLED;
  auto* s = new CaptureSource;
  CameraCapture& capture = s->capture;
  capture.name = mode.cameraName;
  capture.path = camera ? CameraDevicePath(camera) : "";
  capture.mode = mode;
  capture.target = target;
  GstElement* source = camera ? gst_device_create_element(camera, nullptr) : CreateTestPatternSource();
  std::string reason;
  if (!CaptureOpen(&capture, source, &reason)) {
    ReportCameraNotStarted(capture.name, reason);
    return DSVL_E_CAMERA_REPORTED;  // the capture stays: its pipeline's bus still points at it
  }
  *built = s;
  *format = CaptureFormat{mode.width, mode.height, (double)mode.fpsNumerator / mode.fpsDenominator};
  return S_OK;
}

HRESULT device::CaptureRun(CaptureSource* s) {
  std::string reason;
  if (!CapturePlay(&s->capture, &reason)) {
    ReportCameraNotStarted(s->capture.name, reason);
    return DSVL_E_CAMERA_REPORTED;
  }
  CaptureWatch(&s->capture, s->capture.mode.camera >= 0);  // the test pattern never goes away
  return S_OK;
}

HRESULT device::CaptureFailure() { return E_FAIL; }
