// DSVL_VideoSource: the configuration is read here, the camera and mode are
// chosen from the cameras the device lists (dsvl_cameras.h), and the device
// opens and plays that capture, which delivers each frame into the source's
// pool and is watched from then on (dsvl_reconnect.h); checkout, check-in
// and waiting work on the pool alone.
//
// The process may end while other threads wait inside a source, so nothing
// here is ever destroyed: sources and pools are allocated once and left to
// the process end.
#include <cstring>

#include "core.h"
#include "device.h"
#include "dsvl_cameras.h"
#include "dsvl_config.h"
#include "dsvl_reconnect.h"
#include "frame_signal.h"
#include "platform/dsvl.h"

struct DSVL_VideoSource::Impl {
  bool built = false;
  bool running = false;
  bool refused = false;  // Run failed: the capture would not start
  device::CaptureFormat format = {0, 0, 0};
  FrameTarget target;  // its pool is made before the capture runs
  CaptureWatch* watch = nullptr;
};

namespace {

// Which sample this thread was last told of, for WaitForNextSample.
struct SeenSample {
  const FramePool* pool;
  uint64_t number;
};
thread_local SeenSample seen = {nullptr, 0};

// Builds run on the thread that sets sources up; so is the view read.
char lastDocument[512] = "";

}  // namespace

FrameDelivery core::CaptureDeliver(FrameTarget* target, const uint8_t* topDown,
                                   ptrdiff_t strideBytes, int32_t width, int32_t height) {
  FramePool* pool = target->pool.load(std::memory_order_acquire);
  if (!pool) return kFrameRefused;
  const FrameDelivery delivery = FramePoolDeliver(pool, topDown, strideBytes, width, height);
  if (delivery == kFrameStored) FrameSignalArrived();  // wakes a display waiting for it
  return delivery;
}

const char* core::CameraLastDocument() { return lastDocument; }

int core::CaptureCheckedOut(FrameTarget* target) {
  FramePool* pool = target->pool.load(std::memory_order_acquire);
  return pool ? FramePoolCheckedOut(pool) : 0;
}

DSVL_VideoSource::DSVL_VideoSource() : impl(new Impl) { device::TraceCall("DSVL_VideoSource"); }

HRESULT DSVL_VideoSource::BuildGraphFromXMLString(const char* xml) {
  device::TraceCall("BuildGraphFromXMLString", xml ? (int64_t)std::strlen(xml) : -1);
  if (device::CallFails("BuildGraphFromXMLString")) return device::CaptureFailure();
  DsvlConfig config;
  if (impl->built || !DsvlParseConfig(xml, &config)) return E_FAIL;
  std::strncpy(lastDocument, xml, sizeof lastDocument - 1);
  if (!CameraListHold()) return E_FAIL;
  CameraChoice choice = ChooseCamera(config.showFormatDialog);
  if (choice.cancelled) {
    CameraListLetGo();
    return DSVL_E_CANCELLED;
  }
  std::string reason;
  device::CaptureSource* capture = device::CaptureOpen(
      choice.camera ? choice.camera->handle : nullptr, choice.mode, &impl->target, &impl->format,
      &reason);
  // Only a camera's capture keeps the list, to see the camera come back.
  if (!capture || !choice.camera) CameraListLetGo();
  if (!capture) {
    SayCameraNotStarted(choice.mode.cameraName, reason);
    return DSVL_E_CAMERA_REPORTED;
  }
  impl->watch = CaptureWatchMake(choice.camera, choice.mode, &impl->target, capture);
  impl->built = true;
  return S_OK;
}

// Traced and switched under two names, so that either query can be made to
// fail on its own.
HRESULT DSVL_VideoSource::GetCurrentMediaFormat(LONG* width, LONG* height, double* framesPerSecond,
                                                _PIXELFORMAT* pixelFormat) {
  const char* name = pixelFormat ? "GetCurrentMediaFormat+pixelFormat" : "GetCurrentMediaFormat";
  device::TraceCall(name);
  if (device::CallFails(name)) return device::CaptureFailure();
  if (!impl->built) return E_FAIL;
  if (width) *width = impl->format.width;
  if (height) *height = impl->format.height;
  if (framesPerSecond) *framesPerSecond = impl->format.framesPerSecond;
  if (pixelFormat) *pixelFormat = PIXELFORMAT_RGB32;
  return S_OK;
}

HRESULT DSVL_VideoSource::EnableMemoryBuffer(uint32_t maxClients, uint32_t buffersPerClient) {
  device::TraceCall("EnableMemoryBuffer", maxClients, buffersPerClient);
  if (device::CallFails("EnableMemoryBuffer")) return device::CaptureFailure();
  if (!impl->built || impl->running || impl->target.pool.load()) return E_FAIL;
  if (maxClients > (uint32_t)kFramePoolMaxClients || buffersPerClient > (uint32_t)kFramePoolMaxBuffers)
    return E_FAIL;
  FramePool* pool = FramePoolCreate(impl->format.width, impl->format.height, (int)maxClients,
                                    (int)buffersPerClient);
  if (!pool) return E_FAIL;
  impl->target.pool.store(pool, std::memory_order_release);
  return S_OK;
}

HRESULT DSVL_VideoSource::Run() {
  device::TraceCall("Run");
  if (device::CallFails("Run")) return device::CaptureFailure();
  if (!impl->built || impl->running || impl->refused) return E_FAIL;
  if (!CaptureWatchRun(impl->watch)) {
    impl->refused = true;  // its capture is closed
    return DSVL_E_CAMERA_REPORTED;
  }
  impl->running = true;
  return S_OK;
}

DWORD DSVL_VideoSource::WaitForNextSample(int32_t timeoutMs) {
  device::TraceCall("WaitForNextSample", timeoutMs);
  if (device::CallFails("WaitForNextSample")) return DSVL_WAIT_FAILED;
  FramePool* pool = impl->target.pool.load(std::memory_order_acquire);
  if (!pool) return DSVL_WAIT_FAILED;
  if (seen.pool != pool) seen = SeenSample{pool, 0};
  return FramePoolWait(pool, &seen.number, timeoutMs) ? DSVL_WAIT_NEW_SAMPLE : DSVL_WAIT_TIMEOUT;
}

HRESULT DSVL_VideoSource::CheckoutMemoryBuffer(MemoryBufferHandle* handle, BYTE** pixels,
                                               uint32_t* width, uint32_t* height,
                                               _PIXELFORMAT* pixelFormat, int64_t* sampleNumber) {
  device::TraceCall("CheckoutMemoryBuffer");
  if (device::CallFails("CheckoutMemoryBuffer")) return device::CaptureFailure();
  FramePool* pool = impl->target.pool.load(std::memory_order_acquire);
  if (!pool || !handle || !pixels) return E_FAIL;
  FramePoolHandle h;
  const uint32_t* words;
  uint64_t number;
  int64_t arrivedNs;
  if (!FramePoolCheckout(pool, &h, &words, &number, &arrivedNs)) return E_FAIL;
  static_assert(sizeof h == sizeof handle->opaque, "the pool's handle fills the record");
  std::memcpy(handle->opaque, &h, sizeof h);
  *pixels = reinterpret_cast<BYTE*>(const_cast<uint32_t*>(words));
  if (width) *width = (uint32_t)pool->width;
  if (height) *height = (uint32_t)pool->height;
  if (pixelFormat) *pixelFormat = PIXELFORMAT_RGB32;
  if (sampleNumber) *sampleNumber = (int64_t)number;
  FrameSignalTaken(number, arrivedNs);
  return S_OK;
}

HRESULT DSVL_VideoSource::CheckinMemoryBuffer(MemoryBufferHandle handle, bool forceRelease) {
  device::TraceCall("CheckinMemoryBuffer", forceRelease);
  if (device::CallFails("CheckinMemoryBuffer")) return device::CaptureFailure();
  FramePool* pool = impl->target.pool.load(std::memory_order_acquire);
  if (!pool) return E_FAIL;
  FramePoolHandle h;
  std::memcpy(&h, handle.opaque, sizeof h);
  return FramePoolCheckin(pool, h) ? S_OK : E_FAIL;
}
