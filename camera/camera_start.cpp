// Bringing the camera up, and the two threads that keep its buffers cycling.
#include "camera/camera.h"
#include "camera/camera_state.h"
#include "mozeria.h"
#include "platform/win32.h"

static_assert(sizeof kCameraConfigDocument - 1 == 126, "the camera document is fixed");

CameraState cameraState = {nullptr, 0, 0, 0, {}, nullptr, "the camera could not be started"};

namespace {
constexpr uintptr_t kHoldTimes[] = {30, 157};  // milliseconds, one per holder thread

// Keeps what a failed step's result tells the user, and says the start failed.
bool Failed(HRESULT result) {
  cameraState.failure = result == DSVL_E_CANCELLED         ? "no camera was chosen"
            : result == DSVL_E_CAMERA_REPORTED ? nullptr
                                               : "the camera could not be started";
  return false;
}
}  // namespace

const char* CameraFailure() { return cameraState.failure; }

DWORD WINAPI CameraHolderThread(LPVOID holdMilliseconds) {
  DWORD hold = (DWORD)(uintptr_t)holdMilliseconds;
  DSVL_VideoSource* source = cameraState.source;  // set before the threads start
  for (;;) {
    if (source->WaitForNextSample(-1) != 0) continue;
    MemoryBufferHandle handle;
    BYTE* pixels;
    if (FAILED(source->CheckoutMemoryBuffer(&handle, &pixels, nullptr, nullptr, nullptr, nullptr)))
      continue;
    Sleep(hold);
    source->CheckinMemoryBuffer(handle, false);
  }
}

// Each step that fails ends the start with false; nothing made so far is undone.
bool CameraStart() {
  CameraState& s = cameraState;
  CoInitialize(nullptr);
  s.source = new DSVL_VideoSource();
  HRESULT result = s.source->BuildGraphFromXMLString(kCameraConfigDocument);
  if (FAILED(result)) return Failed(result);

  LONG width = 0, height = 0;
  result = s.source->GetCurrentMediaFormat(&width, &height, &s.framesPerSecond, nullptr);
  if (FAILED(result)) return Failed(result);
  s.frameWidth = width;
  s.frameHeight = height;
  // The grab crops 320 x 240 out of every frame; a smaller one would be read
  // outside its buffer.
  if (s.frameWidth < kCameraWidth || s.frameHeight < kCameraHeight) return Failed(E_FAIL);

  _PIXELFORMAT pixelFormat;
  result = s.source->GetCurrentMediaFormat(&width, &height, &s.framesPerSecond, &pixelFormat);
  if (FAILED(result)) return Failed(result);
  result = s.source->EnableMemoryBuffer(3, 3);
  if (FAILED(result)) return Failed(result);
  result = s.source->Run();
  if (FAILED(result)) return Failed(result);

  for (uintptr_t hold : kHoldTimes)
    CreateThread(nullptr, 0, CameraHolderThread, (LPVOID)hold, 0, nullptr);
  return true;
}

double CameraFramesPerSecond() { return cameraState.source ? cameraState.framesPerSecond : 0; }
