// The simulated camera library: frames come from the test, calls can fail.
// WaitForNextSample never blocks: it says at once whether a frame newer than
// the calling thread's last one has been pushed.
#include <cstring>
#include <string>

#include "platform/dsvl.h"
#include "sim/camera_sim.h"
#include "sim/sim.h"

struct DSVL_VideoSource::Impl {
  bool built;
  bool enabled;
  bool running;
  uint32_t maxClients;
  int checkedOut;  // this source's outstanding checkouts
};

namespace {

struct Camera {
  int32_t width = 320, height = 240;
  double framesPerSecond = 30;
  const Pixel32* frame = nullptr;
  uint64_t pushes = 0;
  int checkedOut = 0;
  uint32_t nextTag = 1;
  char document[512] = "";
  HRESULT failure = E_FAIL;  // what a failing call returns
};
Camera camera;
thread_local uint64_t seenPushes = 0;

constexpr uint32_t kHandleMagic = 0x73696D63;  // "simc"

}  // namespace

void sim::CameraReset() { camera = Camera{}; }

void sim::CameraSetFormat(int32_t width, int32_t height, double framesPerSecond) {
  camera.width = width;
  camera.height = height;
  camera.framesPerSecond = framesPerSecond;
}

void sim::CameraSetFailure(HRESULT result) { camera.failure = result; }

void sim::CameraPushFrame(const Pixel32* bottomUp) {
  camera.frame = bottomUp;
  ++camera.pushes;
}

int sim::CameraCheckedOut() { return camera.checkedOut; }
const char* sim::CameraLastDocument() { return camera.document; }

DSVL_VideoSource::DSVL_VideoSource() : impl(new Impl{false, false, false, 0, 0}) {
  sim::Record("DSVL_VideoSource");
}

HRESULT DSVL_VideoSource::BuildGraphFromXMLString(const char* xml) {
  sim::Record("BuildGraphFromXMLString", xml ? (int64_t)std::strlen(xml) : -1);
  if (xml) {
    std::strncpy(camera.document, xml, sizeof camera.document - 1);
    camera.document[sizeof camera.document - 1] = '\0';
  }
  if (sim::ShouldFail("BuildGraphFromXMLString")) return camera.failure;
  if (!xml) return E_FAIL;
  impl->built = true;
  return S_OK;
}

HRESULT DSVL_VideoSource::GetCurrentMediaFormat(LONG* width, LONG* height, double* framesPerSecond,
                                                _PIXELFORMAT* pixelFormat) {
  const char* name = pixelFormat ? "GetCurrentMediaFormat+pixelFormat" : "GetCurrentMediaFormat";
  sim::Record(name);
  if (sim::ShouldFail(name)) return camera.failure;
  if (!impl->built) return E_FAIL;
  if (width) *width = camera.width;
  if (height) *height = camera.height;
  if (framesPerSecond) *framesPerSecond = camera.framesPerSecond;
  if (pixelFormat) *pixelFormat = PIXELFORMAT_RGB32;
  return S_OK;
}

HRESULT DSVL_VideoSource::EnableMemoryBuffer(uint32_t maxClients, uint32_t buffersPerClient) {
  sim::Record("EnableMemoryBuffer", maxClients, buffersPerClient);
  if (sim::ShouldFail("EnableMemoryBuffer")) return camera.failure;
  if (!impl->built || maxClients == 0) return E_FAIL;
  impl->enabled = true;
  impl->maxClients = maxClients;
  return S_OK;
}

HRESULT DSVL_VideoSource::Run() {
  sim::Record("Run");
  if (sim::ShouldFail("Run")) return camera.failure;
  if (!impl->built) return E_FAIL;
  impl->running = true;
  return S_OK;
}

DWORD DSVL_VideoSource::WaitForNextSample(int32_t timeoutMs) {
  sim::Record("WaitForNextSample", timeoutMs);
  if (sim::ShouldFail("WaitForNextSample") || !impl->running) return DSVL_WAIT_FAILED;
  if (camera.pushes <= seenPushes) return DSVL_WAIT_TIMEOUT;
  seenPushes = camera.pushes;
  return DSVL_WAIT_NEW_SAMPLE;
}

HRESULT DSVL_VideoSource::CheckoutMemoryBuffer(MemoryBufferHandle* handle, BYTE** pixels,
                                               uint32_t* width, uint32_t* height,
                                               _PIXELFORMAT* pixelFormat, int64_t* sampleNumber) {
  sim::Record("CheckoutMemoryBuffer");
  if (sim::ShouldFail("CheckoutMemoryBuffer")) return camera.failure;
  if (!impl->enabled || !impl->running || !camera.frame || !handle || !pixels) return E_FAIL;
  if (impl->checkedOut >= (int)impl->maxClients) return E_FAIL;
  ++impl->checkedOut;
  ++camera.checkedOut;
  uint32_t words[4] = {kHandleMagic, camera.nextTag++, 0, 0};
  std::memcpy(handle->opaque, words, sizeof words);
  *pixels = reinterpret_cast<BYTE*>(const_cast<Pixel32*>(camera.frame));
  if (width) *width = (uint32_t)camera.width;
  if (height) *height = (uint32_t)camera.height;
  if (pixelFormat) *pixelFormat = PIXELFORMAT_RGB32;
  if (sampleNumber) *sampleNumber = (int64_t)camera.pushes;
  return S_OK;
}

HRESULT DSVL_VideoSource::CheckinMemoryBuffer(MemoryBufferHandle handle, bool forceRelease) {
  sim::Record("CheckinMemoryBuffer", forceRelease);
  if (sim::ShouldFail("CheckinMemoryBuffer")) return camera.failure;
  uint32_t words[4];
  std::memcpy(words, handle.opaque, sizeof words);
  if (words[0] != kHandleMagic || impl->checkedOut == 0) return E_FAIL;
  --impl->checkedOut;
  --camera.checkedOut;
  return S_OK;
}
