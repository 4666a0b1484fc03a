// The simulated camera device: every capture reports the format a test set
// and delivers the frames it pushes into its source's pool, as a camera's
// streaming thread would; a call made to fail returns the failure set.
// The test's thread only: the holder threads reach the core's pool, never
// the state here.
#include <cstring>

#include "core/core.h"
#include "platform/dsvl.h"
#include "sim/camera_sim.h"
#include "sim_internal.h"

struct device::CaptureSource {
  FrameTarget* target;
  int32_t width, height;
  unsigned reset;  // the reset it was built after
  bool running;
  CaptureSource* next;
};

namespace {

struct Camera {
  int32_t width = 320, height = 240;
  double framesPerSecond = 30;
  const Pixel32* frame = nullptr;  // the newest push, bottom-up
  char document[512] = "";
  HRESULT failure = E_FAIL;  // what a failing call returns
};
Camera camera;

// Every capture built, newest first; only those since the last reset
// take frames and count.
device::CaptureSource* captures = nullptr;
unsigned resets = 0;

bool Current(const device::CaptureSource* s) { return s->reset == resets; }

void Deliver(device::CaptureSource* s, const Pixel32* bottomUp) {
  if (s->width <= 0 || s->height <= 0) return;
  const Pixel32* top = bottomUp + (size_t)(s->height - 1) * (size_t)s->width;
  core::CaptureDeliver(s->target, reinterpret_cast<const uint8_t*>(top),
                       -(ptrdiff_t)s->width * (ptrdiff_t)sizeof(Pixel32), s->width, s->height);
}

}  // namespace

void sim::internal::ResetCamera() {
  camera = Camera{};
  ++resets;
}

void sim::CameraSetFormat(int32_t width, int32_t height, double framesPerSecond) {
  camera.width = width;
  camera.height = height;
  camera.framesPerSecond = framesPerSecond;
}

void sim::CameraSetFailure(HRESULT result) { camera.failure = result; }

void sim::CameraPushFrame(const Pixel32* bottomUp) {
  camera.frame = bottomUp;
  for (device::CaptureSource* s = captures; s; s = s->next)
    if (Current(s) && s->running) Deliver(s, bottomUp);
}

int sim::CameraCheckedOut() {
  int n = 0;
  for (device::CaptureSource* s = captures; s; s = s->next)
    if (Current(s)) n += core::CaptureCheckedOut(s->target);
  return n;
}

const char* sim::CameraLastDocument() { return camera.document; }

HRESULT device::CaptureBuild(const char* document, const DsvlConfig&, FrameTarget* target,
                             CaptureSource** source, CaptureFormat* format) {
  std::strncpy(camera.document, document, sizeof camera.document - 1);
  camera.document[sizeof camera.document - 1] = '\0';
  captures = new CaptureSource{target, camera.width, camera.height, resets, false, captures};
  *source = captures;
  *format = CaptureFormat{camera.width, camera.height, camera.framesPerSecond};
  return S_OK;
}

HRESULT device::CaptureRun(CaptureSource* s) {
  s->running = true;
  if (camera.frame && Current(s)) Deliver(s, camera.frame);  // pushed before the start
  return S_OK;
}

HRESULT device::CaptureFailure() { return camera.failure; }
