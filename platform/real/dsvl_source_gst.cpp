// DSVL_VideoSource over GStreamer: the build picks the camera and mode (the
// format dialog, or the test pattern when there is no camera), the capture
// (dsvl_capture_gst.h) copies each frame into the source's pool, and
// checkout, check-in and waiting work on the pool alone.
//
// The process may end while other threads wait inside a source and its
// pipeline streams, so nothing here is ever destroyed: sources, pools and
// pipelines are allocated once and left to the process end.
#include <cstdio>
#include <cstring>

#include "dsvl_capture_gst.h"
#include "dsvl_config.h"
#include "dsvl_format_dialog.h"
#include "dsvl_gst.h"
#include "platform/dsvl.h"
#include "present_camera.h"

struct DSVL_VideoSource::Impl {
  bool built = false;
  bool running = false;
  bool camera = false;  // a camera was chosen, not the test pattern
  FrameTarget target;   // its pool pointer is set before the pipeline runs
  CameraCapture capture;
};

namespace {

// Which sample this thread was last told of, for WaitForNextSample.
struct SeenSample {
  const FramePool* pool;
  uint64_t number;
};
thread_local SeenSample seen = {nullptr, 0};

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

DSVL_VideoSource::DSVL_VideoSource() : impl(new Impl) {}

HRESULT DSVL_VideoSource::BuildGraphFromXMLString(const char* xml) {
  DsvlConfig config;
  if (impl->built || !DsvlParseConfig(xml, &config)) return E_FAIL;
  if (!gst_init_check(nullptr, nullptr, nullptr)) return E_FAIL;

  CameraMode mode;
  GstDevice* device;
  if (!ChooseMode(config.showFormatDialog, &mode, &device)) return DSVL_E_CANCELLED;
  CameraCapture& capture = impl->capture;
  capture.name = mode.cameraName;
  capture.path = device ? CameraDevicePath(device) : "";
  capture.mode = mode;
  capture.target = &impl->target;
  GstElement* source = device ? gst_device_create_element(device, nullptr) : CreateTestPatternSource();
  std::string reason;
  if (!CaptureOpen(&capture, source, &reason)) {
    ReportCameraNotStarted(capture.name, reason);
    return DSVL_E_CAMERA_REPORTED;
  }
  impl->camera = device != nullptr;
  impl->built = true;
  return S_OK;
}

HRESULT DSVL_VideoSource::GetCurrentMediaFormat(LONG* width, LONG* height, double* framesPerSecond,
                                                _PIXELFORMAT* pixelFormat) {
  if (!impl->built) return E_FAIL;
  const CameraMode& mode = impl->capture.mode;
  if (width) *width = mode.width;
  if (height) *height = mode.height;
  if (framesPerSecond) *framesPerSecond = (double)mode.fpsNumerator / mode.fpsDenominator;
  if (pixelFormat) *pixelFormat = PIXELFORMAT_RGB32;
  return S_OK;
}

HRESULT DSVL_VideoSource::EnableMemoryBuffer(uint32_t maxClients, uint32_t buffersPerClient) {
  if (!impl->built || impl->running || impl->target.pool.load()) return E_FAIL;
  if (maxClients > (uint32_t)kFramePoolMaxClients || buffersPerClient > (uint32_t)kFramePoolMaxBuffers)
    return E_FAIL;
  const CameraMode& mode = impl->capture.mode;
  FramePool* pool = FramePoolCreate(mode.width, mode.height, (int)maxClients, (int)buffersPerClient);
  if (!pool) return E_FAIL;
  impl->target.pool.store(pool, std::memory_order_release);
  return S_OK;
}

HRESULT DSVL_VideoSource::Run() {
  if (!impl->built || impl->running) return E_FAIL;
  std::string reason;
  if (!CapturePlay(&impl->capture, &reason)) {
    ReportCameraNotStarted(impl->capture.name, reason);
    return DSVL_E_CAMERA_REPORTED;
  }
  impl->running = true;
  CaptureWatch(&impl->capture, impl->camera);
  return S_OK;
}

DWORD DSVL_VideoSource::WaitForNextSample(int32_t timeoutMs) {
  FramePool* pool = impl->target.pool.load(std::memory_order_acquire);
  if (!pool) return DSVL_WAIT_FAILED;
  if (seen.pool != pool) seen = SeenSample{pool, 0};
  return FramePoolWait(pool, &seen.number, timeoutMs) ? DSVL_WAIT_NEW_SAMPLE : DSVL_WAIT_TIMEOUT;
}

HRESULT DSVL_VideoSource::CheckoutMemoryBuffer(MemoryBufferHandle* handle, BYTE** pixels,
                                               uint32_t* width, uint32_t* height,
                                               _PIXELFORMAT* pixelFormat, int64_t* sampleNumber) {
  FramePool* pool = impl->target.pool.load(std::memory_order_acquire);
  if (!pool || !handle || !pixels) return E_FAIL;
  FramePoolHandle h;
  const uint32_t* words;
  uint64_t number;
  if (!FramePoolCheckout(pool, &h, &words, &number)) return E_FAIL;
  static_assert(sizeof h == sizeof handle->opaque, "the pool's handle fills the record");
  std::memcpy(handle->opaque, &h, sizeof h);
  *pixels = reinterpret_cast<BYTE*>(const_cast<uint32_t*>(words));
  if (width) *width = (uint32_t)pool->width;
  if (height) *height = (uint32_t)pool->height;
  if (pixelFormat) *pixelFormat = PIXELFORMAT_RGB32;
  if (sampleNumber) *sampleNumber = (int64_t)number;
  real::PresentNoteFrameTaken(number, FramePoolArrival(pool, h));
  return S_OK;
}

HRESULT DSVL_VideoSource::CheckinMemoryBuffer(MemoryBufferHandle handle, bool) {
  FramePool* pool = impl->target.pool.load(std::memory_order_acquire);
  if (!pool) return E_FAIL;
  FramePoolHandle h;
  std::memcpy(&h, handle.opaque, sizeof h);
  return FramePoolCheckin(pool, h) ? S_OK : E_FAIL;
}
